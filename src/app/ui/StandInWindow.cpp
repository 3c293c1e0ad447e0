#include "app/ui/StandInWindow.h"

#include "app/StandInViewModel.h"
#include "platform/ui/TextStyle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

StandInWindow::StandInWindow(StandInViewModel* model, QWidget* parent) : DialogWindow(model, parent) {
    auto* heading = new QLabel(model->heading(), this);
    heading->setObjectName(QStringLiteral("standInHeading"));
    heading->setWordWrap(true);
    makeHeading(heading);
    contentLayout()->addWidget(heading);
    auto* text = new QLabel(model->line(), this);
    text->setObjectName(QStringLiteral("standInLine"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contentLayout()->addWidget(text, 1, Qt::AlignTop);
    QPushButton* close = buttonBox()->addButton(model->closeTitle(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(buttonBox(), &QDialogButtonBox::rejected, this, &QDialog::reject);
}

} // namespace sv

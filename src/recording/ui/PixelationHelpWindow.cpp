#include "recording/ui/PixelationHelpWindow.h"

#include "recording/RecordingWindowModels.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

PixelationHelpWindow::PixelationHelpWindow(PixelationHelpModel* model, QWidget* parent)
    : DialogWindow(model, parent) {
    setObjectName(QStringLiteral("pixelation-help"));
    model->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(model->text(), this);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    contentLayout()->addWidget(text);
    contentLayout()->addStretch(1);
    QPushButton* go = buttonBox()->addButton(model->continueTitle(), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("continue"));
    go->setDefault(true);
    connect(buttonBox(), &QDialogButtonBox::accepted, model, &PixelationHelpModel::continueToWindow);
}

} // namespace sv

#include "app/ui/DiagnosticsWindow.h"

#include "app/DiagnosticsViewModel.h"
#include "platform/ui/Bindings.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

DiagnosticsWindow::DiagnosticsWindow(DiagnosticsViewModel* model, QWidget* parent)
    : DialogWindow(model, parent), m_model(model) {
    QVBoxLayout* layout = contentLayout();
    auto* summaryLabel = new QLabel(m_model->summaryLabel(), this);
    summaryLabel->setWordWrap(true);
    layout->addWidget(summaryLabel);
    auto* summary = new QPlainTextEdit(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setReadOnly(true);
    summary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bindProperty(summary, m_model, &DiagnosticsViewModel::summaryChanged,
                 [summary, this] { summary->setPlainText(m_model->summary()); });
    layout->addWidget(summary, 2);
    auto* copied = new QLabel(m_model->copiedText(), this);
    copied->setObjectName(QStringLiteral("copied"));
    bindVisible(copied, m_model, &DiagnosticsViewModel::copiedVisible, &DiagnosticsViewModel::copiedVisibleChanged);
    layout->addWidget(copied);

    auto* filesLabel = new QLabel(m_model->logFilesLabel(), this);
    layout->addWidget(filesLabel);
    auto* files = new QListWidget(this);
    files->setObjectName(QStringLiteral("logFiles"));
    bindProperty(files, m_model, &DiagnosticsViewModel::logFileRowsChanged, [files, this] {
        files->clear();
        files->addItems(m_model->logFileRows());
    });
    layout->addWidget(files, 1);

    auto* links = new QHBoxLayout;
    const std::pair<QString, void (DiagnosticsViewModel::*)()> actions[] = {
        {m_model->copySettingsTitle(), &DiagnosticsViewModel::copySettings},
        {m_model->sendEmailTitle(), &DiagnosticsViewModel::sendEmail},
        {m_model->userGuideTitle(), &DiagnosticsViewModel::openUserGuide},
        {m_model->communityTitle(), &DiagnosticsViewModel::openCommunity},
        {m_model->ticketTitle(), &DiagnosticsViewModel::openBrowser},
    };
    static const char* const names[] = {"copySettings", "sendEmail", "openUserGuide", "openCommunity", "openBrowser"};
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(actions[i].first, this);
        button->setObjectName(QLatin1String(names[i]));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, m_model, actions[i].second);
        links->addWidget(button);
    }
    links->addStretch();
    layout->addLayout(links);

    QDialogButtonBox* buttons = buttonBox();
    QPushButton* copy = buttons->addButton(m_model->copyTitle(), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copySummary"));
    connect(copy, &QPushButton::clicked, m_model, &DiagnosticsViewModel::copySummary);
    QPushButton* open = buttons->addButton(m_model->showLogFilesTitle(), QDialogButtonBox::ActionRole);
    open->setObjectName(QStringLiteral("openLogFiles"));
    connect(open, &QPushButton::clicked, m_model, &DiagnosticsViewModel::openLogFiles);
    QPushButton* close = buttons->addButton(m_model->closeTitle(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_model->refresh();
}

void DiagnosticsWindow::showEvent(QShowEvent* event) {
    // Each showing reports the settings as they are now.
    m_model->refresh();
    DialogWindow::showEvent(event);
}

} // namespace sv

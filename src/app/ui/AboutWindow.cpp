#include "app/ui/AboutWindow.h"

#include "app/AboutViewModel.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sv {

namespace {

// The support panel: the profile text, copy and close.
void showSupportPanel(AboutViewModel* model, QWidget* parent) {
    auto* panel = new QDialog(parent);
    panel->setObjectName(QStringLiteral("supportProfilePanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(QStringLiteral("Support Profile"));
    auto* layout = new QVBoxLayout(panel);
    auto* text = new QPlainTextEdit(model->supportProfileText(), panel);
    text->setObjectName(QStringLiteral("supportProfileTextView"));
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* copied = new QLabel(QStringLiteral("Copied to the clipboard."), panel);
    copied->setObjectName(QStringLiteral("supportProfileCopyToClipboardSuccess"));
    copied->setVisible(model->copiedVisible());
    QObject::connect(model, &AboutViewModel::copiedVisibleChanged, copied,
                     [copied, model] { copied->setVisible(model->copiedVisible()); });
    auto* row = new QHBoxLayout;
    row->addWidget(copied, 1);
    auto* copy = new QPushButton(QStringLiteral("Copy to Clipboard"), panel);
    auto* close = new QPushButton(QStringLiteral("Close"), panel);
    row->addWidget(copy);
    row->addWidget(close);
    layout->addLayout(row);
    QObject::connect(copy, &QPushButton::clicked, model,
                     [model, text] { model->supportProfileCopyToClipboard(text->toPlainText()); });
    QObject::connect(close, &QPushButton::clicked, panel, &QDialog::accept);
    panel->resize(480, 260);
    panel->open();
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_model(new AboutViewModel(this)) {
    setWindowTitle(QStringLiteral("About Skyvessel"));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* name = new QLabel(QStringLiteral("<b style='font-size:18pt'>%1</b>").arg(m_model->appName()), this);
    name->setObjectName(QStringLiteral("appName"));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* version = new QLabel(m_model->appVersion(), this);
    version->setObjectName(QStringLiteral("appVersion"));
    version->setAlignment(Qt::AlignCenter);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    auto* credits = new QTextBrowser(this);
    credits->setObjectName(QStringLiteral("creditsTextView"));
    credits->setHtml(m_model->appCredits());
    credits->setReadOnly(true);
    credits->setOpenExternalLinks(false);
    credits->setMinimumHeight(110);
    layout->addWidget(credits);
    auto* copyright = new QLabel(m_model->appCopyright(), this);
    copyright->setObjectName(QStringLiteral("appCopyright"));
    copyright->setAlignment(Qt::AlignCenter);
    copyright->setWordWrap(true);
    layout->addWidget(copyright);

    auto* buttons = new QHBoxLayout;
    if (m_model->showsAcknowledgements()) {
        auto* ack = new QPushButton(QStringLiteral("Acknowledgements"), this);
        ack->setObjectName(QStringLiteral("acknowledgementsButton"));
        connect(ack, &QPushButton::clicked, m_model, &AboutViewModel::showAcknowledgements);
        buttons->addWidget(ack);
    }
    auto* logs = new QPushButton(QStringLiteral("Log Files"), this);
    logs->setObjectName(QStringLiteral("logFilesButton"));
    connect(logs, &QPushButton::clicked, m_model, &AboutViewModel::supportProfile);
    buttons->addWidget(logs);
    auto* support = new QPushButton(QStringLiteral("Support Profile"), this);
    support->setObjectName(QStringLiteral("supportProfileButton"));
    connect(support, &QPushButton::clicked, this, [this] { showSupportPanel(m_model, this); });
    buttons->addWidget(support);
    layout->addLayout(buttons);
    resize(420, 420);
}

} // namespace sv

#include "app/ui/AboutWindow.h"

#include "app/AboutViewModel.h"
#include "app/EulaViewModel.h"
#include "app/MenuBarIcons.h"
#include "app/ui/EulaWindow.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sv {

AboutWindow::AboutWindow(AboutViewModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    QVBoxLayout* layout = contentLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(menubaricons::applicationIcon().pixmap(QSize(64, 64), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* name = new QLabel(m_model->appName(), this);
    name->setObjectName(QStringLiteral("appName"));
    name->setAlignment(Qt::AlignCenter);
    makeHeading(name, 1.6);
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
    layout->addWidget(credits, 1);
    auto* copyright = new QLabel(m_model->appCopyright(), this);
    copyright->setObjectName(QStringLiteral("appCopyright"));
    copyright->setAlignment(Qt::AlignCenter);
    copyright->setWordWrap(true);
    makeSecondary(copyright);
    layout->addWidget(copyright);

    auto* links = new QHBoxLayout;
    links->addStretch();
    const QStringList linkTitles = AboutViewModel::linkTitles();
    for (int link = 0; link < linkTitles.size(); ++link) {
        auto* open = new QPushButton(linkTitles.at(link), this);
        open->setObjectName(QStringLiteral("link") + QString::number(link));
        open->setFlat(true);
        open->setAutoDefault(false);
        open->setCursor(Qt::PointingHandCursor);
        connect(open, &QPushButton::clicked, m_model, [this, link] { m_model->openLink(link); });
        links->addWidget(open);
    }
    links->addStretch();
    layout->addLayout(links);

    auto* documents = new QHBoxLayout;
    documents->addStretch();
    auto* licence = new QPushButton(m_model->licenceTitle(), this);
    licence->setObjectName(QStringLiteral("licenseButton"));
    auto* agreement = new QPushButton(m_model->agreementTitle(), this);
    agreement->setObjectName(QStringLiteral("ackButton"));
    for (QPushButton* b : {licence, agreement}) {
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        documents->addWidget(b);
    }
    documents->addStretch();
    layout->addLayout(documents);
    connect(licence, &QPushButton::clicked, m_model, &AboutViewModel::licenseAction);
    connect(agreement, &QPushButton::clicked, m_model, &AboutViewModel::ackAction);

    QDialogButtonBox* buttons = buttonBox();
    if (m_model->showsAcknowledgements()) {
        QPushButton* ack =
            buttons->addButton(m_model->acknowledgementsTitle(), QDialogButtonBox::ActionRole);
        ack->setObjectName(QStringLiteral("acknowledgementsButton"));
        connect(ack, &QPushButton::clicked, m_model, &AboutViewModel::showAcknowledgements);
    }
    QPushButton* logs = buttons->addButton(m_model->logFilesTitle(), QDialogButtonBox::ActionRole);
    logs->setObjectName(QStringLiteral("logFilesButton"));
    connect(logs, &QPushButton::clicked, m_model, &AboutViewModel::supportProfile);
    QPushButton* support =
        buttons->addButton(m_model->supportProfileTitle(), QDialogButtonBox::ActionRole);
    support->setObjectName(QStringLiteral("supportProfileButton"));
    connect(support, &QPushButton::clicked, m_model, &AboutViewModel::openSupportProfile);
    QPushButton* close = buttons->addButton(m_model->closeTitle(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_model, &AboutViewModel::supportProfileRequested, this,
            &AboutWindow::showSupportPanel);
    connect(m_model, &AboutViewModel::agreementRequested, this, &AboutWindow::showAgreement);
}

// The agreement for reading; a new press replaces the window shown before.
void AboutWindow::showAgreement() {
    if (m_agreement)
        m_agreement->close();
    auto* window = new EulaWindow(new EulaViewModel(true, m_model->services()), this);
    window->setObjectName(QStringLiteral("eulaReadOnly"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_agreement = window;
    window->show();
    window->raise();
    window->activateWindow();
}

// The support profile as a sheet: the text, copy and close.
void AboutWindow::showSupportPanel() {
    auto* panel = new DialogWindow(m_model->supportPanel(), this);
    panel->setObjectName(QStringLiteral("supportProfilePanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QPlainTextEdit(panel);
    text->setObjectName(QStringLiteral("supportProfileTextView"));
    text->setReadOnly(true);
    bindProperty(text, m_model, &AboutViewModel::supportProfileTextChanged,
                 [text, this] { text->setPlainText(m_model->supportProfileText()); });
    panel->contentLayout()->addWidget(text, 1);
    auto* copied = new QLabel(m_model->copiedText(), panel);
    copied->setObjectName(QStringLiteral("supportProfileCopyToClipboardSuccess"));
    bindVisible(copied, m_model, &AboutViewModel::copiedVisible,
                &AboutViewModel::copiedVisibleChanged);
    panel->contentLayout()->addWidget(copied);
    QDialogButtonBox* buttons = panel->buttonBox();
    QPushButton* copy = buttons->addButton(m_model->copyTitle(), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copy"));
    QPushButton* close = buttons->addButton(m_model->closeTitle(), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, m_model,
            [this, text] { m_model->supportProfileCopyToClipboard(text->toPlainText()); });
    connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::reject);
    panel->open();
}

} // namespace sv

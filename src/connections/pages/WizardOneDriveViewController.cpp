#include "connections/pages/WizardOneDriveViewController.h"

#include "connections/pages/PageTexts.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "providers/drives/OneDriveSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QPointer>

namespace sv {

WizardOneDriveViewController::WizardOneDriveViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("onedrive"), parent) {}

QString WizardOneDriveViewController::providerName() const {
    return pagetexts::oneDriveTitle();
}

QString WizardOneDriveViewController::helpUrl() const {
    return knowledgeBaseArticle(QStringLiteral(
        "/set-up-an-upload-connection/how-to-set-up-a-microsoft-onedrive-connection.html"));
}

void WizardOneDriveViewController::showConnection() {
    m_email = dict::getString(connection(), QStringLiteral("onedrive_email"));
    m_token = storedSecret();
    updateView();
}

void WizardOneDriveViewController::updateView() {
    Q_EMIT stateChanged();
}

void WizardOneDriveViewController::signinAction() {
    if (m_waiting)
        return;
    QPointer<WizardOneDriveViewController> page(this);
    const QString key = dict::getString(connection(), connkeys::key);
    const auto opened = onedrivesignin::start(key, [page](const Result<QString>& result) {
        if (!page)
            return;
        if (!result)
            return page->failed(result.error().message);
        page->signedIn(*result);
    });
    if (!opened)
        return failed(opened.error().message);
    m_waiting = true;
    updateView();
}

void WizardOneDriveViewController::signedIn(const QString& key) {
    m_waiting = false;
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    setConnection(record);
    m_email = dict::getString(record, QStringLiteral("onedrive_email"));
    m_token = storedSecret();
    updateView();
    Q_EMIT testSucceeded(key);
    NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
}

void WizardOneDriveViewController::failed(const QString& text) {
    m_waiting = false;
    updateView();
    Alert alert;
    alert.identifier = QStringLiteral("onedrive.signInFailed");
    alert.title = pagetexts::oneDriveSignInFailed();
    alert.text = text;
    alert.buttons = {pagetexts::close()};
    alert.style = AlertStyle::Critical;
    AlertService::shared()->show(alert);
}

void WizardOneDriveViewController::signoutAction() {
    if (m_email.isEmpty())
        return;
    const QString key = dict::getString(connection(), connkeys::key);
    if (const Status removed = onedrivesignin::signOut(key); !removed)
        SV_LOG_ERROR(QStringLiteral("OneDrive: signing out left a keyring item: %1")
                         .arg(removed.error().message));
    m_token.clear();
    updateView();
}

} // namespace sv

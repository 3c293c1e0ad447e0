#include "connections/pages/WizardDrive2ViewController.h"

#include "connections/pages/PageTexts.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "providers/drives/GoogleDriveSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QPointer>

namespace sv {

WizardDrive2ViewController::WizardDrive2ViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("drive2"), parent) {}

WizardDrive2ViewController::~WizardDrive2ViewController() {
    cancelSignIn();
}

QString WizardDrive2ViewController::providerName() const {
    return pagetexts::googleDriveTitle();
}

QString WizardDrive2ViewController::helpUrl() const {
    return knowledgeBaseArticle(QStringLiteral(
        "/set-up-an-upload-connection/how-to-set-up-a-google-drive-connection.html"));
}

QString WizardDrive2ViewController::status() const {
    return m_waiting ? pagetexts::googleDriveWaiting() : QString();
}

void WizardDrive2ViewController::showConnection() {
    m_signedIn = !storedSecret().isEmpty();
    Q_EMIT stateChanged();
}

void WizardDrive2ViewController::signinAction() {
    if (m_waiting)
        return;
    QPointer<WizardDrive2ViewController> page(this);
    const QString key = dict::getString(connection(), connkeys::key);
    const auto opened = googledrivesignin::start(key, [page](const Result<QString>& result) {
        if (page)
            page->finished(result);
    });
    if (!opened)
        return finished(opened.error());
    m_waiting = true;
    Q_EMIT stateChanged();
}

void WizardDrive2ViewController::finished(const Result<QString>& result) {
    m_waiting = false;
    if (!result) {
        Q_EMIT stateChanged();
        Alert alert;
        alert.identifier = QStringLiteral("drive2.signInFailed");
        alert.title = pagetexts::googleDriveSignInFailed();
        alert.text = result.error().message;
        alert.buttons = {pagetexts::ok()};
        alert.style = AlertStyle::Warning;
        AlertService::shared()->show(alert);
        return;
    }
    setConnection(VXCoreDataService::sharedInstance().getConnectionWithKey(*result));
    m_signedIn = true;
    Q_EMIT stateChanged();
    Q_EMIT testSucceeded(*result);
    NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
}

void WizardDrive2ViewController::cancelSignIn() {
    if (!m_waiting)
        return;
    m_waiting = false;
    googledrivesignin::cancel();
    Q_EMIT stateChanged();
}

void WizardDrive2ViewController::signoutAction() {
    const QString key = dict::getString(connection(), connkeys::key);
    if (!key.isEmpty())
        if (const Status removed = ConnectionSecrets::standard().removeAll(connection()); !removed)
            SV_LOG_ERROR(QStringLiteral("Google Drive: signing out left a keyring item: %1")
                             .arg(removed.error().message));
    m_signedIn = false;
    Q_EMIT stateChanged();
}

} // namespace sv

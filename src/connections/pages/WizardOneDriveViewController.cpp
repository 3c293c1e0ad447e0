#include "connections/pages/WizardOneDriveViewController.h"

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/pages/PageTexts.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "providers/drives/OneDriveSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QPointer>

namespace sv {

namespace {

constexpr int kDefaultTimeoutSeconds = 900;

int timeoutSeconds() {
    const qint64 seconds =
        UserDefaults::standard().integerForKey(QStringLiteral("signInTimeoutSeconds"));
    return seconds > 0 ? static_cast<int>(seconds) : kDefaultTimeoutSeconds;
}

} // namespace

WizardOneDriveViewController::WizardOneDriveViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("onedrive"), parent)
    , m_credentials(new ClientCredentialsForm(QStringLiteral("onedrive"), this)) {
    connect(m_credentials, &ClientCredentialsForm::changed, this,
            &WizardOneDriveViewController::stateChanged);
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, [this] {
        if (!m_waiting)
            return;
        SV_LOG_INFO(QStringLiteral("OneDrive: the sign-in was not answered in time"));
        onedrivesignin::cancel();
        failed(pagetexts::oneDriveTimedOut());
    });
}

WizardOneDriveViewController::~WizardOneDriveViewController() {
    cancelSignIn();
}

bool WizardOneDriveViewController::signinEnabled() const {
    return !m_waiting && (!m_credentials->needed() || m_credentials->complete());
}

QString WizardOneDriveViewController::status() const {
    return m_waiting ? pagetexts::oneDriveWaiting() : QString();
}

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
    if (!signinEnabled() || !m_credentials->storeForSignIn())
        return;
    QPointer<WizardOneDriveViewController> page(this);
    const QString key = dict::getString(connection(), connkeys::key);
    const quint64 attempt = ++m_attempt;
    const auto opened = onedrivesignin::start(key, [page, attempt](const Result<QString>& result) {
        if (!page || attempt != page->m_attempt || !page->m_waiting)
            return;
        if (!result)
            return page->failed(result.error().message);
        page->signedIn(*result);
    });
    if (!opened)
        return failed(opened.error().message);
    m_waiting = true;
    m_expiry.start(timeoutSeconds() * 1000);
    updateView();
}

void WizardOneDriveViewController::stopWaiting() {
    m_waiting = false;
    ++m_attempt;
    m_expiry.stop();
}

void WizardOneDriveViewController::cancelSignIn() {
    if (!m_waiting)
        return;
    onedrivesignin::cancel();
    stopWaiting();
    updateView();
}

void WizardOneDriveViewController::backButtonAction() {
    cancelSignIn();
    WizardManageConnectionViewController::backButtonAction();
}

void WizardOneDriveViewController::signedIn(const QString& key) {
    stopWaiting();
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    setConnection(record);
    m_email = dict::getString(record, QStringLiteral("onedrive_email"));
    m_token = storedSecret();
    updateView();
    Q_EMIT testSucceeded(key);
    NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
}

void WizardOneDriveViewController::failed(const QString& text) {
    stopWaiting();
    updateView();
    Alert alert;
    alert.identifier = QStringLiteral("onedrive.signInFailed");
    alert.title = pagetexts::oneDriveSignInFailed();
    alert.text = text;
    alert.buttons = {pagetexts::close()};
    alert.style = AlertStyle::Critical;
    alert.window = QStringLiteral("wizard");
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

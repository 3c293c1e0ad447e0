#include "connections/pages/WizardSignInController.h"

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/pages/SignInTexts.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "providers/drives/BoxSignIn.h"
#include "providers/drives/PcloudSignIn.h"
#include "providers/drives/ZohoSignIn.h"
#include "providers/hosts/FlickrSignIn.h"
#include "providers/hosts/ImgurSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <QPointer>

namespace sv {

namespace {

constexpr int kDefaultTimeoutSeconds = 900;

int timeoutSeconds() {
    const qint64 seconds = UserDefaults::standard().integerForKey(
        QString::fromLatin1(WizardSignInController::kTimeoutSetting));
    return seconds > 0 ? static_cast<int>(seconds) : kDefaultTimeoutSeconds;
}

// A flow whose start answers with the address it opened.
template <class Start> WizardSignInController::Starter addressFlow(Start start) {
    return [start](const QString& key, WizardSignInController::Completion completion) -> Status {
        const Result<QString> opened = start(key, std::move(completion));
        if (!opened)
            return opened.error();
        return {};
    };
}

} // namespace

WizardSignInController::WizardSignInController(QString identifier, QString uploadMethod,
                                               QString providerName, QString accountField,
                                               QString helpPath, Starter starter, QObject* parent)
    : WizardManageConnectionViewController(std::move(identifier), std::move(uploadMethod), parent)
    , m_providerName(std::move(providerName))
    , m_accountField(std::move(accountField))
    , m_helpPath(std::move(helpPath))
    , m_starter(std::move(starter)) {
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, [this] {
        if (m_state != State::Waiting)
            return;
        SV_LOG_INFO(
            QStringLiteral("%1 Login: the sign-in was not answered in time").arg(m_providerName));
        PendingSignIns::shared().cancel(this->uploadMethod());
        ++m_attempt; // a late completion is not taken
        fail();
    });
}

QString WizardSignInController::helpUrl() const {
    return knowledgeBaseArticle(m_helpPath);
}

QString WizardSignInController::signInState() const {
    switch (m_state) {
    case State::SignedOut:
        return QStringLiteral("signedOut");
    case State::Waiting:
        return QStringLiteral("waiting");
    case State::SignedIn:
        return QStringLiteral("signedIn");
    case State::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

void WizardSignInController::useCredentials(const QString& provider) {
    m_credentials = new ClientCredentialsForm(provider, this);
    connect(m_credentials, &ClientCredentialsForm::changed, this,
            &WizardSignInController::stateChanged);
}

bool WizardSignInController::signinEnabled() const {
    if (m_state == State::Waiting)
        return false;
    return !m_credentials || !m_credentials->needed() || m_credentials->complete();
}

QString WizardSignInController::signinTitle() const {
    return signintexts::signIn();
}

QString WizardSignInController::signoutTitle() const {
    return signintexts::signOut();
}

Dict WizardSignInController::storedRecord() const {
    const QString key = dict::getString(connection(), connkeys::key);
    if (key.isEmpty())
        return {};
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    if (!record.isEmpty())
        record.insert(connkeys::key, key);
    return record;
}

void WizardSignInController::showConnection() {
    const auto token = ConnectionSecrets::standard().read(connection());
    m_token = token.ok() && token.value() ? *token.value() : QString();
    m_account =
        m_accountField.isEmpty() ? QString() : dict::getString(connection(), m_accountField);
    m_state = m_token.isEmpty() ? State::SignedOut : State::SignedIn;
    if (m_accountField.isEmpty()) {
        m_accountLine = m_token.isEmpty() ? QString() : signintexts::successfullyLoggedIn();
        m_accountLineVisible = !m_token.isEmpty();
    } else {
        m_accountLine = signintexts::loggedInAs(m_account);
        m_accountLineVisible = true;
    }
    updateView();
}

void WizardSignInController::loadFromStore(const QString& key) {
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    record.insert(connkeys::key, key);
    setConnection(record);
    showConnection();
}

void WizardSignInController::updateView() {
    // Without a token the account line goes, except while a sign-in waits or just failed.
    if (m_token.isEmpty() && (m_state == State::SignedOut || m_state == State::SignedIn))
        m_accountLineVisible = false;
    Q_EMIT stateChanged();
}

void WizardSignInController::signinAction() {
    if (!signinEnabled() || !m_starter)
        return;
    if (m_credentials && !m_credentials->storeForSignIn())
        return;
    const quint64 attempt = ++m_attempt;
    m_state = State::Waiting;
    m_accountLine = signintexts::continueInBrowser();
    m_accountLineVisible = true;
    updateView();
    QPointer<WizardSignInController> page(this);
    const QString key = dict::getString(connection(), connkeys::key);
    const Status started = m_starter(key, [page, attempt](const Result<QString>& result) {
        dispatch::main([page, attempt, result] {
            if (page)
                page->finished(result, attempt);
        });
    });
    if (!started) {
        SV_LOG_ERROR(QStringLiteral("%1 Login: %2").arg(m_providerName, started.error().message));
        ++m_attempt;
        fail();
        return;
    }
    m_expiry.start(timeoutSeconds() * 1000);
}

void WizardSignInController::finished(const Result<QString>& result, quint64 attempt) {
    if (attempt != m_attempt || m_state != State::Waiting)
        return;
    m_expiry.stop();
    if (!result) {
        SV_LOG_ERROR(QStringLiteral("%1 Login: %2").arg(m_providerName, result.error().message));
        fail();
        signInFailed(result.error());
        return;
    }
    const QString key = *result;
    loadFromStore(key);
    SV_LOG_INFO(QStringLiteral("%1 Login: %2").arg(m_providerName, m_account));
    if (m_token.isEmpty()) {
        // Stored without its token: nothing to upload with.
        fail();
        return;
    }
    Q_EMIT signedIn(key);
    Q_EMIT testSucceeded(key);
    // An edited connection stays open on its sheet; only the wizard's own page moves on.
    if (!dismiss())
        NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
}

void WizardSignInController::fail() {
    m_expiry.stop();
    m_state = State::Failed;
    m_accountLine = signintexts::loginFailed();
    m_accountLineVisible = true;
    updateView();
}

void WizardSignInController::cancelSignIn() {
    if (m_state != State::Waiting)
        return;
    PendingSignIns::shared().cancel(uploadMethod());
    ++m_attempt;
    m_expiry.stop();
    m_state = m_token.isEmpty() ? State::SignedOut : State::SignedIn;
    m_accountLine = m_token.isEmpty() || m_accountField.isEmpty()
                        ? QString()
                        : signintexts::loggedInAs(m_account);
    m_accountLineVisible = !m_accountLine.isEmpty();
    updateView();
}

void WizardSignInController::signoutAction() {
    const bool hasAccount = m_accountField.isEmpty() ? !m_token.isEmpty() : !m_account.isEmpty();
    if (!hasAccount || m_state == State::Waiting || connection().isEmpty())
        return;
    if (Status s = ConnectionSecrets::standard().write(connection(), QString()); !s)
        SV_LOG_ERROR(QStringLiteral("%1: the token could not be removed: %2")
                         .arg(m_providerName, s.error().message));
    m_token.clear();
    m_state = State::SignedOut;
    save();
    updateView();
}

void WizardSignInController::save() {
    const QString key = dict::getString(connection(), connkeys::key);
    const Dict fields = optionFields();
    if (key.isEmpty() || fields.isEmpty())
        return;
    const Status saved = VXCoreDataService::sharedInstance().updateConnections(
        [&key, &fields](Dict& connections, QString&) -> Status {
            if (!connections.contains(key))
                return {};
            Dict record = connections.value(key).toMap();
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                record.insert(it.key(), it.value());
            connections.insert(key, record);
            return {};
        });
    if (!saved)
        SV_LOG_ERROR(QStringLiteral("Could not store the %1 connection: %2")
                         .arg(m_providerName, saved.error().message));
    Dict record = connection();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        record.insert(it.key(), it.value());
    setConnection(record);
}

WizardZohoController::WizardZohoController(QObject* parent)
    : WizardSignInController(kIdentifier, QStringLiteral("zoho"), QStringLiteral("Zoho WorkDrive"),
                             QString(),
                             QStringLiteral("/set-up-an-upload-connection/zoho-workdrive.html"),
                             addressFlow([](const QString& key, Completion completion) {
                                 return zohosignin::start(key, std::move(completion));
                             }),
                             parent) {}

WizardPcloudController::WizardPcloudController(QObject* parent)
    : WizardSignInController(kIdentifier, QStringLiteral("pcloud"), QStringLiteral("pCloud"),
                             QStringLiteral("pcloud_userid"),
                             QStringLiteral("/set-up-an-upload-connection/pcloud.html"),
                             addressFlow([](const QString& key, Completion completion) {
                                 return pcloudsignin::start(key, std::move(completion));
                             }),
                             parent) {}

WizardFlickrController::WizardFlickrController(QObject* parent)
    : WizardSignInController(
          kIdentifier, QStringLiteral("flickr"), QStringLiteral("Flickr"),
          QStringLiteral("flickr_username"),
          QStringLiteral("/set-up-an-upload-connection/flickr.html"),
          [](const QString& key, Completion completion) {
              return flickrsignin::start(key, std::move(completion));
          },
          parent) {}

WizardBoxViewController::WizardBoxViewController(QObject* parent)
    : WizardSignInController(kIdentifier, boxsignin::kProvider, QStringLiteral("Box"),
                             QStringLiteral("box_email"),
                             QStringLiteral("/set-up-an-upload-connection/box.html"),
                             addressFlow([](const QString& key, Completion completion) {
                                 return boxsignin::start(key, std::move(completion));
                             }),
                             parent) {
    useCredentials(boxsignin::kProvider);
}

void WizardBoxViewController::signInFailed(const Error& error) {
    Alert alert = boxsignin::failureAlert(error);
    alert.window = QStringLiteral("wizard");
    AlertService::shared()->show(alert);
}

WizardImgurController::WizardImgurController(QObject* parent)
    : WizardSignInController(kIdentifier, QStringLiteral("imgur"), QStringLiteral("Imgur"),
                             QStringLiteral("imgur_username"),
                             QStringLiteral("/set-up-an-upload-connection/imgur.html"),
                             addressFlow([](const QString& key, Completion completion) {
                                 return imgursignin::start(key, std::move(completion));
                             }),
                             parent) {
    useCredentials(QStringLiteral("imgur"));
}

void WizardImgurController::signInFailed(const Error& error) {
    Alert alert;
    alert.identifier = QStringLiteral("imgur.signInFailed");
    alert.title = signintexts::imgurSignInFailed();
    alert.text = error.message;
    alert.buttons = {signintexts::ok()};
    alert.style = AlertStyle::Warning;
    alert.window = QStringLiteral("wizard");
    AlertService::shared()->show(alert);
}

QString WizardImgurController::copyImageTitle() const {
    return signintexts::copyImageLink();
}

void WizardImgurController::showConnection() {
    m_copyImage = dict::getBool(connection(), QStringLiteral("imgur_copyimg"));
    WizardSignInController::showConnection();
    Q_EMIT formChanged();
}

Dict WizardImgurController::optionFields() const {
    return {{QStringLiteral("imgur_copyimg"), m_copyImage}};
}

void WizardImgurController::setCopyImage(bool on) {
    if (m_copyImage == on)
        return;
    m_copyImage = on;
    save();
    Q_EMIT formChanged();
}

} // namespace sv

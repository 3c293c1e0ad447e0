#include "settings/SyncServicePane.h"

#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "popover/RecentUploadRowModel.h"
#include "settings/SettingsPageServices.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/SyncServiceTexts.h"
#include "settings/legacy/VXSettings_SyncViewController.h"
#include "settings/pages/SettingsSyncViewController.h"
#include "store/sync/VXSync.h"

#include <QPointer>

namespace sv {

namespace {

namespace texts = syncservicetexts;

// The pages the two buttons open: settings, the maker's pages when unset.
const QString kSignUpKey = QStringLiteral("syncServiceSignUpURL");
const QString kSignUpDefault = QStringLiteral("https://sync.skyvessel.app/signup/");
const QString kWebsiteKey = QStringLiteral("websiteURL");
const QString kWebsiteDefault = QStringLiteral("https://skyvessel.app");
const QString kGuidePath = QStringLiteral("/guide.php?p=99");

// What a request without a client answers.
const QString kNoClient = QStringLiteral("The sync service is not available");

} // namespace

SyncServicePaneServices SyncServicePaneServices::standard() {
    SyncServicePaneServices s;
    const std::shared_ptr<UrlOpener> pages = SettingsPageServices::standard().urls;
    s.urls = pages ? pages : UrlOpener::shared();
    // The service's client has no instance (VXSync::sharedInstance() is none), so the panes
    // have no client: `client` stays empty.
    // The delegate keeps no status and its sync hooks do nothing in this system.
    s.syncStatus = [] { return Dict(); };
    s.sendInitialData = [] {};
    s.setUpSync = [] {};
    s.now = [] { return QDateTime::currentDateTimeUtc(); };
    return s;
}

SyncServicePane::SyncServicePane(SyncServicePaneServices services, QObject* parent)
    : WindowModel(texts::paneTitle(), QSize(520, 460), parent)
    , m_services(std::move(services)) {}

SyncServicePane::~SyncServicePane() = default;

QString SyncServicePane::passphrase(const QString& email, const QString& password) {
    return QString::fromLatin1(
        crypto::digest(crypto::DigestAlgorithm::Sha512, (email + password).toUtf8()).toBase64());
}

QString SyncServicePane::signUpAddress(const UserDefaults& defaults) {
    const QString stored = defaults.stringForKey(kSignUpKey);
    return stored.isEmpty() ? kSignUpDefault : stored;
}

QString SyncServicePane::guideAddress(const UserDefaults& defaults) {
    QString base = defaults.stringForKey(kWebsiteKey);
    if (base.isEmpty())
        base = kWebsiteDefault;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + kGuidePath;
}

void SyncServicePane::showPane() {
    m_loading = false;
    m_statusMessage.clear();
    m_fieldsEnabled = true;

    m_intervalIndex = resourceIntervalIndex();
    const int shown = indexForInterval(m_services.stores.secure.integerForKey(kIntervalKey));
    if (shown >= 0)
        m_intervalIndex = shown;

    QPointer<SyncServicePane> self(this);
    m_observer = std::make_unique<ScopedObserver>(kStatusNotification, [self](const Notification& n) {
        // Any thread may post it; the pane is touched on the main thread only.
        const QVariantMap info = n.userInfo;
        dispatch::main([self, info] {
            if (self)
                self->showStatus(info);
        });
    });
    syncStatusUpdate(m_services.syncStatus ? m_services.syncStatus() : Dict());

    if (!m_services.stores.secure.stringForKey(kTokenKey).isEmpty()) {
        m_loginView = false;
        m_loggedInView = true;
        reloadUserData();
    } else if (resetsViewsWhenSignedOut()) {
        m_loginView = true;
        m_loggedInView = false;
    }

    m_syncLandingPage = VXSync::isLandingPageSynced(m_services.stores.plain);
    m_syncPreviewImages = VXSync::syncPreviewImages(m_services.stores.plain);
    Q_EMIT stateChanged();
    Q_EMIT intervalChanged();
    Q_EMIT optionsChanged();
}

void SyncServicePane::setEmailAddress(const QString& text) {
    if (m_emailAddress == text)
        return;
    m_emailAddress = text;
    Q_EMIT formChanged();
}

void SyncServicePane::setPassword(const QString& text) {
    if (m_password == text)
        return;
    m_password = text;
    Q_EMIT formChanged();
}

QStringList SyncServicePane::syncIntervalItems() const {
    return texts::intervalItems(intervalSeconds());
}

// ---- sign-in and sign-out

void SyncServicePane::signInBtn() {
    if (!m_signInEnabled)
        return;
    const QString email = m_emailAddress;
    const QString password = m_password;
    m_statusMessage.clear();
    m_loading = true;
    m_signInEnabled = false;
    m_fieldsEnabled = false;
    Q_EMIT stateChanged();

    if (!m_services.client) {
        // No service to ask: the sign-in fails now instead of waiting for an answer that never
        // comes.
        signInEnded({}, kNoClient, email, password);
        return;
    }
    QPointer<SyncServicePane> self(this);
    m_services.client->authenticate(email, password, [self, email, password](const Dict& response, const QString& error) {
        if (self)
            self->signInEnded(response, error, email, password);
    });
}

void SyncServicePane::signInEnded(const Dict& response, const QString& error, const QString& email,
                                  const QString& password) {
    m_fieldsEnabled = true;
    const QString token = dict::getString(response, QStringLiteral("access_token"));
    if (!error.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Sync service sign-in failed: %1").arg(error));
        m_statusMessage = failureText(true);
    } else if (token.isEmpty()) {
        m_statusMessage = failureText(false);
    } else if (m_services.client) {
        // The passphrase of what was typed at the press.
        const QString secret = passphrase(email, password);
        m_loginView = false;
        m_loggedInView = true;
        m_emailAddress.clear();
        m_password.clear();
        Q_EMIT formChanged();
        m_services.client->setToken(token);
        Keyring& keyring = m_services.keyring ? *m_services.keyring : Keyring::shared();
        if (const Status removed = keyring.remove(kKeyringService, kKeyringAccount); !removed)
            SV_LOG_ERROR(QStringLiteral("Could not remove the sync passphrase: %1").arg(removed.error().message));
        if (const Status written = keyring.write(kKeyringService, kKeyringAccount, secret); !written)
            SV_LOG_ERROR(QStringLiteral("Could not store the sync passphrase: %1").arg(written.error().message));
        if (m_services.sendInitialData)
            m_services.sendInitialData();
        if (m_services.setUpSync)
            m_services.setUpSync();
        reloadUserData();
    }
    m_signInEnabled = true;
    m_loading = false;
    Q_EMIT stateChanged();
}

void SyncServicePane::reloadUserData() {
    if (!m_services.client) {
        showSignedOut();
        return;
    }
    QPointer<SyncServicePane> self(this);
    m_services.client->getUser([self](const Dict& user, const QString& error) {
        if (!self)
            return;
        if (!error.isEmpty()) {
            self->showSignedOut();
            return;
        }
        self->m_loggedInEmail = dict::getString(user, QStringLiteral("email"));
        Q_EMIT self->stateChanged();
    });
}

void SyncServicePane::showSignedOut() {
    // Only the pane: the stored token stays.
    m_loginView = true;
    m_loggedInView = false;
    m_fieldsEnabled = true;
    m_statusMessage = texts::loggedOut();
    Q_EMIT stateChanged();
}

void SyncServicePane::signOutBtn() {
    if (m_services.client) {
        m_services.client->logout();
    } else {
        // The client's sign-out would clear the token; without one the pane does, or the next
        // showing would be signed in again.
        m_services.stores.secure.remove(kTokenKey);
        if (const Status synced = m_services.stores.plain.synchronize(); !synced)
            SV_LOG_ERROR(synced.error().message);
    }
    m_loggedInEmail.clear();
    m_loggedInView = false;
    m_loginView = true;
    Q_EMIT stateChanged();
}

void SyncServicePane::signUpBtn() {
    if (m_services.urls)
        m_services.urls->open(signUpAddress(m_services.stores.plain));
}

void SyncServicePane::learnMoreBtn() {
    if (m_services.urls)
        m_services.urls->open(guideAddress(m_services.stores.plain));
}

// ---- status, interval, options

void SyncServicePane::syncStatusUpdate(const QVariantMap& userInfo) {
    if (!userInfo.contains(QStringLiteral("message")))
        return;
    if (dispatch::isMainThread()) {
        showStatus(userInfo);
        return;
    }
    QPointer<SyncServicePane> self(this);
    dispatch::main([self, userInfo] {
        if (self)
            self->showStatus(userInfo);
    });
}

void SyncServicePane::showStatus(const QVariantMap& userInfo) {
    if (!userInfo.contains(QStringLiteral("message")))
        return;
    m_syncStatus = dict::getString(userInfo, QStringLiteral("message"));
    const QDateTime date = dict::getDate(userInfo, QStringLiteral("date"));
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
    m_syncStatusDate =
        date.isValid() ? RecentUploadRowModel::relativeText(double(date.msecsTo(now)) / 1000.0) : QString();
    Q_EMIT statusChanged();
}

void SyncServicePane::setSyncInterval(int index) {
    m_intervalIndex = index;
    syncIntervalChanged();
    Q_EMIT intervalChanged();
}

void SyncServicePane::syncIntervalChanged() {
    const qint64 seconds = intervalForIndex(m_intervalIndex);
    if (const Status stored = m_services.stores.secure.setInteger(kIntervalKey, seconds); !stored)
        SV_LOG_ERROR(QStringLiteral("Could not store %1: %2").arg(kIntervalKey, stored.error().message));
    if (const Status synced = m_services.stores.plain.synchronize(); !synced)
        SV_LOG_ERROR(synced.error().message);
    if (m_services.setUpSync)
        m_services.setUpSync();
}

void SyncServicePane::setSyncLandingPage(bool on) {
    if (m_syncLandingPage == on)
        return;
    m_syncLandingPage = on;
    save();
    Q_EMIT optionsChanged();
}

void SyncServicePane::setSyncPreviewImages(bool on) {
    if (m_syncPreviewImages == on)
        return;
    m_syncPreviewImages = on;
    savePreviewImages();
    Q_EMIT optionsChanged();
}

void SyncServicePane::save() {
    VXSync::syncLandingPage(m_syncLandingPage, m_services.stores.plain);
}

void SyncServicePane::savePreviewImages() {
    VXSync::syncPreviewImages(m_syncPreviewImages, m_services.stores.plain);
}

void registerSyncServicePanes() {
    SettingsPageFactory::registerPage(VXSettings_SyncViewController::kIdentifier, [](QObject* parent) {
        return new VXSettings_SyncViewController(SyncServicePaneServices::standard(), parent);
    });
    SettingsPageFactory::registerPage(SettingsSyncViewController::kIdentifier, [](QObject* parent) {
        return new SettingsSyncViewController(SyncServicePaneServices::standard(), parent);
    });
}

} // namespace sv

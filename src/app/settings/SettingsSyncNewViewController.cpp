#include "app/settings/SettingsSyncNewViewController.h"

#include "app/LandingPageSync.h"
#include "app/SettingsSync.h"
#include "app/ShellServices.h"
#include "app/SyncPageTexts.h"
#include "app/SyncTexts.h"
#include "app/VXAppDelegate.h"
#include "app/entry/ImportFlows.h"
#include "app/entry/PreferencesExport.h"
#include "app/settings/AppSettingsPageServices.h"
#include "connections/transfer/ConnectionSharing.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/FilePanel.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UrlOpener.h"
#include "store/HistoryStore.h"
#include "store/services/AppLogging.h"

#include <QCollator>
#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <algorithm>

namespace sv {

namespace {

ConnectionSharing sharingOver(SyncFolder& folder) {
    // Counting and deleting never encode a file.
    return ConnectionSharing(folder, ConnectionTransfer(Keyring::shared(), {}));
}

void ask(const QString& identifier, const QString& title, const QString& text,
         const QStringList& buttons, std::function<void(bool)> answered) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = buttons;
    alert.window = SettingsSyncNewViewController::kWindowName;
    AlertService::shared()->show(
        alert, [answered](const AlertResponse& response) { answered(response.buttonIndex == 0); });
}

} // namespace

SyncPageServices SyncPageServices::standard() {
    SyncPageServices s;
    s.folder = &SyncFolder::shared();
    s.settings = &SecureDefaults::standard();
    s.isOptedOut = [] { return VXAppDelegate::sync_isOptedOut(); };
    s.optOut = [](bool optedOut) { VXAppDelegate::sync_optOut(optedOut); };
    s.reset = [] {
        if (auto* app = VXAppDelegate::shared())
            app->sync_reset();
    };
    const auto through = [](auto call) {
        return [call](Done done) {
            auto* app = VXAppDelegate::shared();
            if (!app) {
                SV_LOG_INFO(QStringLiteral("No synchronisation in this run"));
                return done();
            }
            call(app, [done](SyncOutcome) { done(); });
        };
    };
    s.syncSettings =
        through([](VXAppDelegate* a, SettingsSync::Done d) { a->syncUserDefaults(d); });
    s.loadSettings =
        through([](VXAppDelegate* a, SettingsSync::Done d) { a->loadUserDefaults(d); });
    s.syncLandingPage =
        through([](VXAppDelegate* a, SettingsSync::Done d) { a->syncLandingPage(0, d); });
    s.loadLandingPage =
        through([](VXAppDelegate* a, SettingsSync::Done d) { a->loadLandingPage(0, d); });
    s.relaunch = [] {
        // The same program with the same arguments, started without a shell once this one has
        // had time to go.
        QTimer::singleShot(SettingsSyncNewViewController::kRelaunchDelayMs, [] {
            const QStringList arguments = QCoreApplication::arguments().mid(1);
            if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
                SV_LOG_ERROR(QStringLiteral("Skyvessel could not be started again"));
            QCoreApplication::quit();
        });
    };
    s.track = [](const QString& event, const QString& type) {
        AppLogging::shared().track(event, {{QStringLiteral("type"), type}});
    };
    s.modelVersion = [] {
        // The newest of them, the same at every opening.
        QStringList ids = HistoryStore::versionIdentifiers().values();
        QCollator numeric;
        numeric.setNumericMode(true);
        std::sort(ids.begin(), ids.end(), numeric);
        return ids.isEmpty() ? QString() : ids.last();
    };
    s.importPreferences = [] { ImportFlows::importPreferencesWithFile(QString()); };
    s.urls = ShellServices::standard().urls;
    return s;
}

SettingsSyncNewViewController::SettingsSyncNewViewController(SyncPageServices services,
                                                             QObject* parent)
    : WindowModel(syncpagetexts::pageTitle(), QSize(640, 520), parent)
    , m_services(std::move(services)) {
    if (m_services.modelVersion) {
        const QString version = m_services.modelVersion();
        SV_LOG_INFO(QStringLiteral("Database Versions: %1").arg(version));
        m_modelVersion = version;
    }
    reload();
    updateSyncDate();
}

SettingsSyncNewViewController::SettingsSyncNewViewController(QObject* parent)
    : SettingsSyncNewViewController(SyncPageServices::standard(), parent) {}

QString SettingsSyncNewViewController::syncFolder() const {
    const auto folder = m_services.folder ? m_services.folder->folder() : std::nullopt;
    return folder ? *folder : syncpagetexts::noSyncFolder();
}

void SettingsSyncNewViewController::reload() {
    m_optedOut = m_services.isOptedOut && m_services.isOptedOut();
    if (m_optedOut) {
        m_subtitle = syncpagetexts::historyOptedOut();
    } else {
        m_subtitle = syncpagetexts::historySynced();
        if (!m_modelVersion.isEmpty())
            m_subtitle += syncpagetexts::databaseVersion(m_modelVersion);
    }
    Q_EMIT reloaded();
}

void SettingsSyncNewViewController::updateSyncDate() {
    m_available = m_services.folder && m_services.folder->isSignedIn();
    if (!m_available) {
        ++m_readGeneration;
        m_sharedCount = 0;
        m_connectionsLabel = syncpagetexts::noConnectionsAvailable();
        m_syncLabel = m_syncLpLabel = syncpagetexts::notLoggedIn();
        Q_EMIT syncDateChanged();
        return;
    }
    // The store is outside input in a folder of the user's choice: it is read off the main thread.
    const QPointer<SettingsSyncNewViewController> self(this);
    SyncFolder* folder = m_services.folder;
    const quint64 generation = ++m_readGeneration;
    ++m_readsPending;
    dispatch::global(dispatch::QoS::Default, [self, folder, generation] {
        const auto values = folder->values();
        Dict store = values ? *values : Dict();
        dispatch::main([self, generation, store = std::move(store)] {
            if (!self)
                return;
            --self->m_readsPending;
            if (generation == self->m_readGeneration)
                self->showStore(store);
        });
    });
}

void SettingsSyncNewViewController::showStore(const Dict& store) {
    const auto label = [&](const QString& timeKey, const QString& computerKey) {
        const QVariant when = store.value(timeKey);
        if (when.typeId() != QMetaType::QDateTime)
            return syncpagetexts::neverSynced();
        return syncpagetexts::lastSynced(dict::getString(store, computerKey),
                                         synctexts::dateText(when.toDateTime()));
    };
    m_syncLabel = label(SettingsSync::kTimeKey, SettingsSync::kComputerKey);
    m_syncLpLabel = label(LandingPageSync::timeKey(0), LandingPageSync::kComputerKey);
    m_sharedCount = int(store.value(ConnectionSharing::kStoreKey).toMap().size());
    m_connectionsLabel = syncpagetexts::connectionsSynchronized(m_sharedCount);
    Q_EMIT syncDateChanged();
}

void SettingsSyncNewViewController::chooseSyncFolder() {
    if (!m_services.folder)
        return;
    const QPointer<SettingsSyncNewViewController> self(this);
    FilePanelRequest request;
    request.mode = FilePanelMode::ChooseFolder;
    request.title = syncpagetexts::chooseSyncFolderTitle();
    request.window = kWindowName;
    request.owner = this;
    FilePanel::shared()->present(request, [self](const QString& path) {
        if (!self || path.isEmpty())
            return;
        if (Status set = self->m_services.folder->setFolder(path); !set) {
            Alert alert;
            alert.identifier = QStringLiteral("sync.folder.refused");
            alert.title = set.error().message;
            alert.window = kWindowName;
            AlertService::shared()->show(alert);
        }
        self->updateSyncDate();
    });
}

void SettingsSyncNewViewController::buttonAction(bool checked) {
    const QPointer<SettingsSyncNewViewController> self(this);
    const auto confirmed = [self, checked] {
        if (!self)
            return;
        auto& s = self->m_services;
        if (checked) {
            self->m_optOutEnabled = false;
            Q_EMIT self->reloaded();
            if (s.optOut)
                s.optOut(true);
            if (s.reset)
                s.reset();
            self->m_optOutEnabled = true;
        } else if (s.optOut) {
            s.optOut(false);
        }
        self->reload();
        if (s.relaunch)
            s.relaunch();
    };
    const auto answered = [self, confirmed](bool yes) {
        if (yes)
            confirmed();
        else if (self)
            self->reload();
    };
    if (checked)
        ask(QStringLiteral("sync.optOut"), syncpagetexts::optOutQuestion(),
            syncpagetexts::restartNeeded(),
            {syncpagetexts::optOutConfirm(), syncpagetexts::cancel()}, answered);
    else
        ask(QStringLiteral("sync.optIn"), syncpagetexts::optInQuestion(), {},
            {syncpagetexts::restart(), syncpagetexts::cancel()}, answered);
}

void SettingsSyncNewViewController::runRow(
    const std::function<void(SyncPageServices::Done)>& operation, bool settingsRow,
    const QString& event, const QString& type, bool push) {
    bool& busy = settingsRow ? m_settingsBusy : m_lpBusy;
    // The row's operation runs until its worker has answered (and its alert was seen): asked for
    // again meanwhile, it is not started twice.
    if (busy)
        return;
    busy = true;
    Q_EMIT syncDateChanged();
    const QPointer<SettingsSyncNewViewController> self(this);
    const auto finished = [self, settingsRow, event, type, push] {
        if (!self)
            return;
        (settingsRow ? self->m_settingsBusy : self->m_lpBusy) = false;
        if (push)
            self->updateSyncDate();
        else
            Q_EMIT self->syncDateChanged();
        if (self->m_services.track)
            self->m_services.track(event, type);
    };
    if (operation)
        operation(finished);
    else
        finished();
}

void SettingsSyncNewViewController::syncSettings() {
    runRow(m_services.syncSettings, true, QStringLiteral("sync_preferences"),
           QStringLiteral("send"), true);
}
void SettingsSyncNewViewController::loadSettings() {
    runRow(m_services.loadSettings, true, QStringLiteral("sync_preferences"),
           QStringLiteral("receive"), false);
}
void SettingsSyncNewViewController::syncLp() {
    runRow(m_services.syncLandingPage, false, QStringLiteral("sync_landingpage"),
           QStringLiteral("send"), true);
}
void SettingsSyncNewViewController::loadLp() {
    runRow(m_services.loadLandingPage, false, QStringLiteral("sync_landingpage"),
           QStringLiteral("receive"), false);
}

void SettingsSyncNewViewController::deleteConnections() {
    if (!m_services.folder)
        return;
    const QPointer<SettingsSyncNewViewController> self(this);
    ask(QStringLiteral("sync.deleteConnections"), syncpagetexts::deleteQuestion(), {},
        {syncpagetexts::deleteConnections(), syncpagetexts::cancel()}, [self](bool yes) {
            if (!self || !yes)
                return;
            if (Status removed = sharingOver(*self->m_services.folder).deleteAll(); !removed)
                SV_LOG_ERROR(QStringLiteral("The shared connections could not be deleted: %1")
                                 .arg(removed.error().message));
            self->updateSyncDate();
        });
}

void SettingsSyncNewViewController::exportSettings() {
    if (m_services.settings)
        PreferencesExport::run(*m_services.settings, kWindowName, {}, this);
}

void SettingsSyncNewViewController::openSheet(const QString& name) {
    if (name == QLatin1String("export"))
        exportSettings();
    else if (name == QLatin1String("loadLp"))
        loadLp();
    else if (name == QLatin1String("syncSettings"))
        syncSettings();
    else if (name == QLatin1String("syncLp"))
        syncLp();
    else
        SV_LOG_WARNING(QStringLiteral("The Sync page has no sheet \"%1\"").arg(name));
}

void SettingsSyncNewViewController::importPrefs() {
    if (m_services.importPreferences)
        m_services.importPreferences();
}

void SettingsSyncNewViewController::openHelp(const QString& url) const {
    if (m_services.urls)
        m_services.urls->open(url);
}

void SettingsSyncNewViewController::syncSettingsHelp() {
    openHelp(settingsaddresses::syncSettingsHelp());
}

void SettingsSyncNewViewController::connectionSyncHelp() {
    openHelp(settingsaddresses::connectionSyncHelp());
}

void SettingsSyncNewViewController::learnMoreAction() {
    openHelp(settingsaddresses::syncServiceHelp());
}

} // namespace sv

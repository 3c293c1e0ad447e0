#pragma once

// The Sync page of the settings window ("VC_Sync"): the sync folder (chosen at the top), the
// upload history's opt-out with its relaunch, pushing and loading the synchronised settings and
// the custom landing page (slot 0) through the sync folder, the connections shared there (their
// count and delete-all), and the preferences export file and its import.
//
// Everything the page calls of the application comes in as SyncPageServices, so that tests and
// svtool drive it without a running application.

#include "platform/Dict.h"
#include "platform/WindowModel.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class SecureDefaults;
class SyncFolder;
class UrlOpener;

struct SyncPageServices {
    using Done = std::function<void()>;
    SyncFolder* folder = nullptr;
    SecureDefaults* settings = nullptr;
    std::function<bool()> isOptedOut;
    std::function<void(bool optedOut)> optOut;
    std::function<void()> reset; // dismantles the history synchronisation
    // Each runs its own alerts and calls `done` at its end.
    std::function<void(Done done)> syncSettings;
    std::function<void(Done done)> loadSettings;
    std::function<void(Done done)> syncLandingPage;
    std::function<void(Done done)> loadLandingPage;
    // Starts the application again after a wait and quits this one.
    std::function<void()> relaunch;
    std::function<void(const QString& event, const QString& type)> track;
    std::function<QString()> modelVersion;
    std::function<void()> importPreferences;
    // Opens the help pages.
    std::shared_ptr<UrlOpener> urls;

    // Over the running application (its delegate, the shared sync folder and settings).
    static SyncPageServices standard();
};

class SettingsSyncNewViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString syncFolder READ syncFolder NOTIFY syncDateChanged)
    Q_PROPERTY(QString subtitleLabel READ subtitleLabel NOTIFY reloaded)
    Q_PROPERTY(bool optOutButton READ optOutButton NOTIFY reloaded)
    Q_PROPERTY(bool optOutEnabled READ optOutEnabled NOTIFY reloaded)
    Q_PROPERTY(QString syncLabel READ syncLabel NOTIFY syncDateChanged)
    Q_PROPERTY(QString syncLpLabel READ syncLpLabel NOTIFY syncDateChanged)
    Q_PROPERTY(QString syncConnectionsLabel READ syncConnectionsLabel NOTIFY syncDateChanged)
    Q_PROPERTY(int sharedCount READ sharedCount NOTIFY syncDateChanged)
    Q_PROPERTY(bool available READ available NOTIFY syncDateChanged)
    Q_PROPERTY(bool settingsButtonsEnabled READ settingsButtonsEnabled NOTIFY syncDateChanged)
    Q_PROPERTY(bool lpButtonsEnabled READ lpButtonsEnabled NOTIFY syncDateChanged)
    Q_PROPERTY(bool deleteConnectionsEnabled READ deleteConnectionsEnabled NOTIFY syncDateChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_Sync");
    // The window the page is shown in (its alerts and sheets go over it).
    static inline const QString kWindowName = QStringLiteral("settings");
    static constexpr int kRelaunchDelayMs = 2000;

    explicit SettingsSyncNewViewController(SyncPageServices services, QObject* parent = nullptr);
    explicit SettingsSyncNewViewController(QObject* parent = nullptr);

    QString syncFolder() const;
    QString subtitleLabel() const { return m_subtitle; }
    bool optOutButton() const { return m_optedOut; }
    bool optOutEnabled() const { return m_optOutEnabled; }
    QString syncLabel() const { return m_syncLabel; }
    QString syncLpLabel() const { return m_syncLpLabel; }
    QString syncConnectionsLabel() const { return m_connectionsLabel; }
    int sharedCount() const { return m_sharedCount; }
    bool available() const { return m_available; }
    // A row's buttons are off while its operation runs (until its worker has answered).
    bool settingsButtonsEnabled() const { return m_available && !m_settingsBusy; }
    bool lpButtonsEnabled() const { return !m_lpBusy; }
    bool deleteConnectionsEnabled() const { return m_available && m_sharedCount > 0; }
    // While the folder's store is being read (off the main thread) for the labels.
    bool readingStore() const { return m_readsPending > 0; }

    Q_INVOKABLE void reload();
    // Reads the folder's store on a worker; the labels follow on the main thread.
    Q_INVOKABLE void updateSyncDate();
    Q_INVOKABLE void chooseSyncFolder();
    // The check box was clicked to `checked`.
    Q_INVOKABLE void buttonAction(bool checked);
    Q_INVOKABLE void optOut() { buttonAction(true); }
    Q_INVOKABLE void optIn() { buttonAction(false); }
    Q_INVOKABLE void syncSettings();
    Q_INVOKABLE void loadSettings();
    Q_INVOKABLE void syncLp();
    Q_INVOKABLE void loadLp();
    Q_INVOKABLE void deleteConnections();
    Q_INVOKABLE void exportSettings();
    // `--show settings:VC_Sync:export` starts the export (its passphrase sheet), `…:loadLp` the
    // load of the synced landing page, `…:syncSettings` and `…:syncLp` the pushes.
    Q_INVOKABLE void openSheet(const QString& name);
    Q_INVOKABLE void importPrefs();
    // The help buttons: the article on synchronising the preferences and the custom landing
    // page, the one on synchronising connections, and the page on the sync service itself.
    Q_INVOKABLE void syncSettingsHelp();
    Q_INVOKABLE void connectionSyncHelp();
    Q_INVOKABLE void learnMoreAction();

Q_SIGNALS:
    void reloaded();
    void syncDateChanged();

private:
    void openHelp(const QString& url) const;
    void showStore(const Dict& store);
    void runRow(const std::function<void(SyncPageServices::Done)>& operation, bool settingsRow,
                const QString& event, const QString& type, bool push);

    SyncPageServices m_services;
    QString m_modelVersion;
    QString m_subtitle;
    bool m_optedOut = false;
    bool m_optOutEnabled = true;
    QString m_syncLabel;
    QString m_syncLpLabel;
    QString m_connectionsLabel;
    int m_sharedCount = 0;
    bool m_available = false;
    bool m_settingsBusy = false;
    bool m_lpBusy = false;
    int m_readsPending = 0;
    quint64 m_readGeneration = 0; // only the newest read's labels are shown
};

} // namespace sv

#pragma once

// The General page of the settings window ("VC_General"): notifications and their sound, start
// at login, tips, large type, control by other applications, usage statistics, three global
// shortcuts, the command-line tool's link, ffmpeg, three clean-ups and the ways to other pages.
// Every control is stored the moment it changes. The switches are named after their controls
// (`notifications` is on while notifications are shown, which stores the key negated).

#include "app/settings/AppSettingsPageServices.h"
#include "platform/WindowModel.h"

#include <QStringList>
#include <QTimer>
#include <memory>

namespace sv {

class ScopedObserver;
class ShortcutRecorderModel;

class SettingsGeneralViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool notifications READ notifications WRITE setNotifications NOTIFY settingsChanged)
    Q_PROPERTY(int notificationSound READ notificationSound WRITE setNotificationSound NOTIFY
                   settingsChanged)
    Q_PROPERTY(bool tips READ tips WRITE setTips NOTIFY settingsChanged)
    Q_PROPERTY(bool largeType READ largeType WRITE setLargeType NOTIFY settingsChanged)
    Q_PROPERTY(bool dockIcon READ dockIcon WRITE setDockIcon NOTIFY settingsChanged)
    Q_PROPERTY(bool controlByOtherApps READ controlByOtherApps WRITE setControlByOtherApps NOTIFY
                   settingsChanged)
    Q_PROPERTY(bool tracking READ tracking WRITE setTracking NOTIFY settingsChanged)
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY startAtLoginChanged)
    Q_PROPERTY(bool startAtLoginKnown READ startAtLoginKnown NOTIFY startAtLoginChanged)
    Q_PROPERTY(QString cliButtonTitle READ cliButtonTitle NOTIFY cliChanged)
    Q_PROPERTY(QString ffmpegButtonTitle READ ffmpegButtonTitle NOTIFY ffmpegChanged)
    Q_PROPERTY(bool ffmpegButtonEnabled READ ffmpegButtonEnabled NOTIFY ffmpegChanged)
    Q_PROPERTY(QString ffmpegToolTip READ ffmpegToolTip NOTIFY ffmpegChanged)
    Q_PROPERTY(QString ffmpegLabel READ ffmpegLabel NOTIFY ffmpegChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_General");
    static constexpr int kDesignHeight = 929;
    // The link the tool is installed as.
    static QString cliLinkPath() { return QStringLiteral("/usr/local/bin/sv"); }

    explicit SettingsGeneralViewController(
        AppSettingsPageServices services = AppSettingsPageServices::standard(),
        QObject* parent = nullptr);
    ~SettingsGeneralViewController() override;

    bool notifications() const { return m_notifications; }
    int notificationSound() const { return m_sound; }
    bool tips() const { return m_tips; }
    bool largeType() const { return m_largeType; }
    // `showDockIcon`: the upload's progress on the application's icon and its launcher entry.
    bool dockIcon() const { return m_dockIcon; }
    bool controlByOtherApps() const { return m_control; }
    bool tracking() const { return m_tracking; }
    bool startAtLogin() const { return m_startAtLogin; }
    // False until the entry was read (off the main thread).
    bool startAtLoginKnown() const { return m_startAtLoginKnown; }
    void setNotifications(bool on);
    void setNotificationSound(int index);
    void setTips(bool on);
    void setLargeType(bool on);
    void setDockIcon(bool on);
    void setControlByOtherApps(bool on);
    void setTracking(bool on);
    void setStartAtLogin(bool on);

    ShortcutRecorderModel* clipboardShortcut() const { return m_clipboard; }
    ShortcutRecorderModel* recordingShortcut() const { return m_recording; }
    ShortcutRecorderModel* noteShortcut() const { return m_note; }

    QString cliButtonTitle() const;
    QString ffmpegButtonTitle() const { return m_ffmpegTitle; }
    bool ffmpegButtonEnabled() const { return m_ffmpegEnabled; }
    QString ffmpegToolTip() const { return m_ffmpegPath; }
    QString ffmpegLabel() const { return m_ffmpegLabel; }

    // The installed `sv` and the commands that create and remove its link.
    static QString cliProgramPath();
    static bool isCliInstalled();
    static QStringList installCommands(const QString& programPath);
    static QStringList uninstallCommands();

    // Reads every setting again (the page reads them when made).
    Q_INVOKABLE void updateSettings();
    // Stores every switch (each control's change calls it).
    Q_INVOKABLE void save();
    Q_INVOKABLE void cliAction();
    Q_INVOKABLE void cliHelp();
    Q_INVOKABLE void installFfmpeg();
    Q_INVOKABLE void ffmpegHelp();
    Q_INVOKABLE void trackingHelp();
    Q_INVOKABLE void apiHelp();
    Q_INVOKABLE void clearShortenerCache();
    Q_INVOKABLE void resetControlApps();
    // Asks first; clearDiskCacheNow() is the clean-up itself (after "Clear Cache").
    Q_INVOKABLE void clearDiskCache();
    Q_INVOKABLE void clearDiskCacheNow();
    Q_INVOKABLE void showPermissions();
    Q_INVOKABLE void showShortcuts();
    Q_INVOKABLE void showPreferences();
    Q_INVOKABLE void startUsingSkyvessel();
    Q_INVOKABLE void showExtras();
    Q_INVOKABLE void reloadFfmpegButton();

Q_SIGNALS:
    void settingsChanged();
    void startAtLoginChanged();
    void cliChanged();
    void ffmpegChanged();

private:
    void showSheet(const QString& identifier, const QString& title, const QString& text,
                   const QStringList& copied);

    AppSettingsPageServices m_services;
    bool m_notifications = true;
    int m_sound = 0;
    bool m_tips = true;
    bool m_largeType = false;
    bool m_dockIcon = false;
    bool m_control = false;
    bool m_tracking = false;
    bool m_startAtLogin = false;
    bool m_startAtLoginKnown = false;
    bool m_loading = false;
    QString m_ffmpegTitle;
    bool m_ffmpegEnabled = true;
    QString m_ffmpegPath;
    QString m_ffmpegLabel;
    ShortcutRecorderModel* m_clipboard;
    ShortcutRecorderModel* m_recording;
    ShortcutRecorderModel* m_note;
    // Turning the icon's progress on applies once, 0.3 s after the last of quick changes.
    QTimer* m_dockTimer;
    std::unique_ptr<ScopedObserver> m_ffmpegObserver;
};

} // namespace sv

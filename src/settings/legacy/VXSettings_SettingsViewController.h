#pragma once

// The general pane of the older tool-bar settings window: three check boxes and two switches
// stored together by save(), launch at login applied the moment it changes, three global
// shortcuts and the command-line tool's install and uninstall. `notifications` and `tipsTricks`
// are on while the features are (their keys store the negation).

#include "platform/WindowModel.h"
#include "store/services/ManageFilenameHelper.h"

#include <functional>
#include <memory>

namespace sv {

class AlertService;
class ShortcutRecorderModel;
class UrlOpener;

// What the pane uses of the rest of the application; standard() gives the real services.
struct OlderGeneralPaneServices {
    ManageFilenameHelper::Stores stores = ManageFilenameHelper::Stores::standard();
    std::shared_ptr<AlertService> alerts;
    std::shared_ptr<UrlOpener> urls;
    // May block: called off the main thread.
    std::function<bool()> readStartAtLogin;
    std::function<void(bool)> writeStartAtLogin;
    // Re-applies the watch of the screenshot folder after a save.
    std::function<void()> reloadObserverStatus;
    // The program the install copies.
    std::function<QString()> cliSource;

    static OlderGeneralPaneServices standard();
    // What standard() gives from now on (the application installs its hooks here).
    static void setStandardHook(std::function<void(OlderGeneralPaneServices&)> hook);
};

class VXSettings_SettingsViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString window MEMBER m_window)
    Q_PROPERTY(bool filenames READ filenames WRITE setFilenames NOTIFY settingsChanged)
    Q_PROPERTY(bool monochrome READ monochrome WRITE setMonochrome NOTIFY settingsChanged)
    Q_PROPERTY(bool shortener READ shortener WRITE setShortener NOTIFY settingsChanged)
    Q_PROPERTY(bool notifications READ notifications WRITE setNotifications NOTIFY settingsChanged)
    Q_PROPERTY(bool tipsTricks READ tipsTricks WRITE setTipsTricks NOTIFY settingsChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE launchAtLoginChanged NOTIFY
                   launchAtLoginStateChanged)
    Q_PROPERTY(bool launchAtLoginKnown READ launchAtLoginKnown NOTIFY launchAtLoginStateChanged)
    Q_PROPERTY(QString cliButtonTitle READ cliButtonTitle NOTIFY cliChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("VXSettings_SettingsViewController");
    // The login item's identifier the pane's controller is made with.
    static inline const QString kLoginItemIdentifier = QStringLiteral("net.lumeno.Skyvessel4Helper");
    static inline const QString kWindow = QStringLiteral("older-settings");

    explicit VXSettings_SettingsViewController(
        OlderGeneralPaneServices services = OlderGeneralPaneServices::standard(),
        QObject* parent = nullptr);
    ~VXSettings_SettingsViewController() override;

    bool filenames() const { return m_filenames; }
    bool monochrome() const { return m_monochrome; }
    bool shortener() const { return m_shortener; }
    bool notifications() const { return m_notifications; }
    bool tipsTricks() const { return m_tipsTricks; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool launchAtLoginKnown() const { return m_launchAtLoginKnown; }
    // Each control's change stores the pane (save()).
    void setFilenames(bool on);
    void setMonochrome(bool on);
    void setShortener(bool on);
    void setNotifications(bool on);
    void setTipsTricks(bool on);

    ShortcutRecorderModel* shortcutView() const { return m_shortcutView; }
    ShortcutRecorderModel* shortcutRecording() const { return m_shortcutRecording; }
    ShortcutRecorderModel* shortcutComposeNote() const { return m_shortcutComposeNote; }

    QString cliButtonTitle() const;
    bool isCliInstalled() const;

    // Reads the stored values into the controls (done when made).
    Q_INVOKABLE void awakeFromNib();
    // The pane is about to show: the tool's button and the tips switch again.
    Q_INVOKABLE void viewWillAppear();
    // Stores filenames, disableHelp, monochrome, shortener, notifications (in this order).
    Q_INVOKABLE void save();
    // Registers or removes the login item at once (not by save()).
    Q_INVOKABLE void launchAtLoginChanged(bool on);
    // Installs the tool when it is not installed, else removes it; a sheet tells how it went.
    Q_INVOKABLE void installCliAction();
    Q_INVOKABLE void cliHelpAction();
    Q_INVOKABLE void reloadCliButton();

Q_SIGNALS:
    void settingsChanged();
    void launchAtLoginStateChanged();
    void cliChanged();

private:
    void showSheet(const QString& identifier, const QString& title, const QString& text);

    OlderGeneralPaneServices m_services;
    QString m_window = kWindow;
    bool m_filenames = false;
    bool m_monochrome = false;
    bool m_shortener = false;
    bool m_notifications = true;
    bool m_tipsTricks = true;
    bool m_launchAtLogin = false;
    bool m_launchAtLoginKnown = false;
    ShortcutRecorderModel* m_shortcutView;
    ShortcutRecorderModel* m_shortcutRecording;
    ShortcutRecorderModel* m_shortcutComposeNote;
};

} // namespace sv

#pragma once

// The Debug page of the settings window ("VC_Debug", shown while `debugMenu` is on): four
// diagnostic switches and a group of buttons that open single windows for testing, hidden each
// time the page is made until the user shows it (Ctrl+Shift+D on the page).

#include "app/settings/AppSettingsPageServices.h"
#include "platform/WindowModel.h"

#include <QStringList>

namespace sv {

class SettingsDebugViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool debug_keepScreenRecordings READ keepScreenRecordings WRITE
                   setKeepScreenRecordings NOTIFY switchesChanged)
    Q_PROPERTY(bool debug_ignoreReadyForMoreMediaData READ ignoreReady WRITE setIgnoreReady NOTIFY
                   switchesChanged)
    Q_PROPERTY(
        bool debug_enableHorizon READ enableHorizon WRITE setEnableHorizon NOTIFY switchesChanged)
    Q_PROPERTY(bool debug_keepScreenshotAsIs READ keepScreenshotAsIs WRITE setKeepScreenshotAsIs
                   NOTIFY switchesChanged)
    Q_PROPERTY(bool windowsVisible READ windowsVisible WRITE setWindowsVisible NOTIFY
                   windowsVisibleChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_Debug");
    static const QStringList& switchKeys();
    // The window each button tag opens by name; empty for a tag without a window.
    static QString windowForTag(int tag);

    explicit SettingsDebugViewController(
        AppSettingsPageServices services = AppSettingsPageServices::standard(),
        QObject* parent = nullptr);

    bool isOn(int box) const { return m_on.value(box); }
    void setOn(int box, bool on);
    bool keepScreenRecordings() const { return isOn(0); }
    bool ignoreReady() const { return isOn(1); }
    bool enableHorizon() const { return isOn(2); }
    bool keepScreenshotAsIs() const { return isOn(3); }
    void setKeepScreenRecordings(bool on) { setOn(0, on); }
    void setIgnoreReady(bool on) { setOn(1, on); }
    void setEnableHorizon(bool on) { setOn(2, on); }
    void setKeepScreenshotAsIs(bool on) { setOn(3, on); }
    bool windowsVisible() const { return m_windowsVisible; }
    void setWindowsVisible(bool on);

    Q_INVOKABLE void save();
    Q_INVOKABLE void toggleWindows() { setWindowsVisible(!m_windowsVisible); }
    Q_INVOKABLE void debugOpenWindow(int tag);

Q_SIGNALS:
    void switchesChanged();
    void windowsVisibleChanged();

private:
    AppSettingsPageServices m_services;
    QList<bool> m_on;
    bool m_windowsVisible = false;
};

} // namespace sv

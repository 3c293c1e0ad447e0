#pragma once

// The Permissions page of the settings window ("VC_Permissions"), in this desktop's terms:
// screen recording (always granted on X11; on Wayland the Screenshot portal's last answer,
// asked again by "Grant"), accessibility and input monitoring (granted when the X server speaks
// XInput 2, which the keystroke overlay watches), camera and microphone (granted when a device
// opens). Each row's button reads "Granted" (disabled) or "Grant". After a Grant press the page
// reads every row again each second until it goes away; without one it reads them only when
// made.

#include "app/settings/AppSettingsPageServices.h"
#include "platform/WindowModel.h"

#include <QList>
#include <QTimer>
#include <functional>

namespace sv {

struct PermissionProbes {
    std::function<bool()> screenRecording;
    std::function<bool()> accessibility; // accessibility and input monitoring alike
    std::function<bool()> camera;
    std::function<bool()> microphone;
    // Asks for the screen (the portal's own dialog); true when granted.
    std::function<bool()> requestScreenRecording;
    // Shows the window that explains the screen permission (when the portal refused).
    std::function<void()> showPrivacyCapture;

    static PermissionProbes standard(const AppSettingsPageServices& services);
    static bool onWayland();
};

class SettingsPermissionsViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QList<bool> granted READ granted NOTIFY grantedChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_Permissions");
    enum Row { ScreenRecording, Accessibility, InputMonitoring, Camera, Microphone, RowCount };
    static constexpr int kRefreshMs = 1000;

    explicit SettingsPermissionsViewController(PermissionProbes probes,
                                               AppSettingsPageServices services,
                                               QObject* parent = nullptr);
    explicit SettingsPermissionsViewController(QObject* parent = nullptr);

    static QString rowTitle(int row);
    QList<bool> granted() const { return m_granted; }
    bool isGranted(int row) const { return m_granted.value(row); }
    // "Granted" or "Grant".
    QString buttonTitle(int row) const;
    bool buttonEnabled(int row) const { return !isGranted(row); }
    bool refreshing() const { return m_timer.isActive(); }

    Q_INVOKABLE void updatePermissionsButtons();
    Q_INVOKABLE void grant(int row);
    Q_INVOKABLE void guide();
    // The page goes away: the refresh stops.
    Q_INVOKABLE void stopRefreshing();

Q_SIGNALS:
    void grantedChanged();
    void refreshingChanged();

private:
    void startUpdateTimer();

    PermissionProbes m_probes;
    AppSettingsPageServices m_services;
    QList<bool> m_granted;
    QTimer m_timer;
};

} // namespace sv

#include "app/settings/SettingsPermissionsViewController.h"

#include "app/WindowOpeners.h"
#include "app/settings/SettingsPagesTexts.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/ScreenshotPortal.h"
#include "platform/UrlOpener.h"
#include "platform/X11KeyWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace sv {

namespace {

namespace texts = settingspagetexts;

// The portal's last answer in this process (it is asked only by a Grant press or a capture).
std::atomic<int> g_portalAnswer{-1};

bool anyDeviceOpens(const QString& folder, const QStringList& patterns, int flags) {
    const QStringList names = QDir(folder).entryList(patterns, QDir::System | QDir::Files);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

bool soundServerReachable() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    const QString base = QFile::decodeName(runtime);
    return QFileInfo::exists(base + QStringLiteral("/pulse/native")) ||
           QFileInfo::exists(base + QStringLiteral("/pipewire-0"));
}

} // namespace

bool PermissionProbes::onWayland() {
    return qgetenv("XDG_SESSION_TYPE") == "wayland" ||
           (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
            qEnvironmentVariableIsEmpty("DISPLAY"));
}

PermissionProbes PermissionProbes::standard(const AppSettingsPageServices& services) {
    PermissionProbes p;
    p.screenRecording = [] { return !onWayland() || g_portalAnswer.load() == 1; };
    p.accessibility = [] { return !onWayland() && X11KeyWatch::shared() != nullptr; };
    p.camera = [] {
        return anyDeviceOpens(QStringLiteral("/dev"), {QStringLiteral("video*")}, O_RDWR);
    };
    p.microphone = [] {
        return soundServerReachable() ||
               anyDeviceOpens(QStringLiteral("/dev/snd"), {QStringLiteral("pcmC*D*c")}, O_RDONLY);
    };
    p.requestScreenRecording = [] {
        const Result<QString> shot = ScreenshotPortal::capture(true);
        if (shot)
            ScreenshotPortal::removeHandedOverFile(*shot);
        g_portalAnswer = shot ? 1 : 0;
        return bool(shot);
    };
    auto open = services.shell.openWindow;
    p.showPrivacyCapture = [open] {
        if (open)
            open(windows::privacyCapture);
    };
    return p;
}

SettingsPermissionsViewController::SettingsPermissionsViewController(
    PermissionProbes probes, AppSettingsPageServices services, QObject* parent)
    : WindowModel(texts::permissionsPageTitle(), QSize(620, 460), parent)
    , m_probes(std::move(probes))
    , m_services(std::move(services)) {
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this,
            &SettingsPermissionsViewController::updatePermissionsButtons);
    updatePermissionsButtons();
}

SettingsPermissionsViewController::SettingsPermissionsViewController(QObject* parent)
    : SettingsPermissionsViewController(
          PermissionProbes::standard(AppSettingsPageServices::standard()),
          AppSettingsPageServices::standard(), parent) {}

QString SettingsPermissionsViewController::rowTitle(int row) {
    switch (row) {
    case ScreenRecording:
        return texts::permissionScreen();
    case Accessibility:
        return texts::permissionAccessibility();
    case InputMonitoring:
        return texts::permissionInput();
    case Camera:
        return texts::permissionCamera();
    case Microphone:
        return texts::permissionMicrophone();
    default:
        return {};
    }
}

QString SettingsPermissionsViewController::buttonTitle(int row) const {
    return isGranted(row) ? texts::granted() : texts::grant();
}

void SettingsPermissionsViewController::updatePermissionsButtons() {
    auto ask = [](const std::function<bool()>& probe) { return probe && probe(); };
    // One answer drives both rows it stands for.
    const bool trusted = ask(m_probes.accessibility);
    const QList<bool> now = {ask(m_probes.screenRecording), trusted, trusted, ask(m_probes.camera),
                             ask(m_probes.microphone)};
    if (now != m_granted) {
        m_granted = now;
        Q_EMIT grantedChanged();
    }
}

void SettingsPermissionsViewController::startUpdateTimer() {
    m_timer.start();
    Q_EMIT refreshingChanged();
}

void SettingsPermissionsViewController::stopRefreshing() {
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    Q_EMIT refreshingChanged();
}

void SettingsPermissionsViewController::grant(int row) {
    if (row < 0 || row >= RowCount)
        return;
    startUpdateTimer();
    switch (row) {
    case ScreenRecording: {
        if (!m_probes.requestScreenRecording)
            break;
        QPointer<SettingsPermissionsViewController> self(this);
        auto request = m_probes.requestScreenRecording;
        auto privacy = m_probes.showPrivacyCapture;
        dispatch::global(dispatch::QoS::Default, [self, request, privacy] {
            const bool granted = request();
            SV_LOG_INFO(QStringLiteral("grantRecording: %1").arg(int(granted)));
            dispatch::main([self, granted, privacy] {
                if (self)
                    self->updatePermissionsButtons();
                if (!granted && privacy)
                    privacy();
            });
        });
        break;
    }
    case Accessibility:
    case InputMonitoring:
        // Nothing to ask: the X server either speaks XInput 2 or it does not.
        SV_LOG_INFO(QStringLiteral("grantAccessibility: %1").arg(int(isGranted(Accessibility))));
        break;
    case Camera:
    case Microphone: {
        QPointer<SettingsPermissionsViewController> self(this);
        const auto probe = row == Camera ? m_probes.camera : m_probes.microphone;
        const QString name =
            row == Camera ? QStringLiteral("grantCamera") : QStringLiteral("grantMicrophone");
        dispatch::global(dispatch::QoS::Default, [self, probe, name] {
            const bool granted = probe && probe();
            SV_LOG_INFO(QStringLiteral("%1: %2").arg(name).arg(int(granted)));
            dispatch::main([self] {
                if (self)
                    self->updatePermissionsButtons();
            });
        });
        break;
    }
    default:
        break;
    }
}

void SettingsPermissionsViewController::guide() {
    m_services.shell.urls->open(settingsaddresses::permissionsGuide());
}

} // namespace sv

#pragma once

// A Wayland desktop of a test's own: headless sway (WLR_BACKENDS=headless, its own runtime
// folder and WAYLAND_DISPLAY), a private session bus with an unlocked keyring and the real portal
// front-end (xdg-desktop-portal), and on request PipeWire with WirePlumber,
// xdg-desktop-portal-wlr set to cast the one output without asking, and a python-dbusmock
// backend of global shortcuts and (without wlr) of the screen cast, whose cast is a PipeWire
// video source of the test's own (tests/data/portal, sv-test-video-source: an animated test
// picture, or sway's screen as grim copies it). Everything is stopped with the object. sway
// refuses to run as root: under root it runs as nobody.

#include "platform/Error.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace sv::test {

class WaylandSession {
public:
    struct Options {
        bool pipewire = false; // PipeWire and WirePlumber
        bool wlr = false;      // xdg-desktop-portal-wlr casts sway's output (needs pipewire)
        bool backend = false;  // the dbusmock backend
        // sway's bar runs this as its status command (an animated client: its text changes).
        QString barCommand = {};
        // sway's background, a colour such as #3366cc (swaybg paints it); empty: sway's own.
        QString background = {};
    };

    WaylandSession() = default;
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // What is missing on this machine for `options` ("sway is not installed"), or empty.
    static QString missing(const Options& options);
    Status start(const Options& options);

    // For programs inside the session: the bus, the Wayland display, XDG_SESSION_TYPE=wayland,
    // XDG_CURRENT_DESKTOP=sway, Qt offscreen (Qt's Wayland plugin is not needed).
    QProcessEnvironment environment() const { return m_env; }
    QString busAddress() const { return m_bus; }
    // The desktop's global shortcuts backend: the user presses the shortcut bound as `id`.
    Status pressShortcut(const QString& id) const;
    // How the backend answers the next screen-cast chooser: 0 shares `node` (a monitor of
    // `size` pixels), 1 cancels, 2 refuses.
    Status answerScreenCast(uint response, uint node, QSize size = QSize(1280, 720)) const;
    // What the backend was asked (python-dbusmock's call log).
    QByteArray backendLog() const;
    // Starts the test's PipeWire video source (an animated screen; `arguments` such as
    // --size WxH, --rate N, --busy pick another, --from-grim casts sway's own screen) and gives
    // its node id; 0 when it did not start.
    // stopVideoSource() ends it, as a desktop ends sharing.
    uint startVideoSource(const QStringList& arguments = {});
    void stopVideoSource();
    // Waits until the source has sent `frames` frames to a reader.
    bool waitForFramesSent(uint frames);
    // The ends of the session's programs' logs, for a failure's message; one program's whole log
    // ("sway", "wlr", "portal", "pipewire").
    QString logs() const;
    QByteArray log(const QString& program) const;

private:
    Status launch(const QString& name, const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment, const QByteArray& input = {});
    Status waitForName(const QString& name, int timeoutMs = 20000) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_source;
    QByteArray m_sourceOut;
    std::vector<std::unique_ptr<QProcess>> m_processes; // stopped last-started first
    QProcessEnvironment m_env;
    QString m_bus;
};

} // namespace sv::test

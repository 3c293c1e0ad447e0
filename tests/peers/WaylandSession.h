#pragma once

// A Wayland desktop of a test's own: headless sway (WLR_BACKENDS=headless, its own runtime
// folder and WAYLAND_DISPLAY), a private session bus with an unlocked keyring, and on request
// PipeWire with WirePlumber, the real portal front-end (xdg-desktop-portal) with
// xdg-desktop-portal-wlr set to cast the one output without asking, and a python-dbusmock
// global shortcuts backend (tests/data/portal). Everything is stopped with the object. sway
// refuses to run as root: under root it runs as nobody.

#include "platform/Error.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace sv::test {

class WaylandSession {
public:
    struct Options {
        bool screenCast = false;      // PipeWire, WirePlumber and xdg-desktop-portal-wlr
        bool globalShortcuts = false; // the dbusmock backend
        // sway's bar runs this as its status command (an animated client: its text changes).
        QString barCommand;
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
    // What the backend was asked (python-dbusmock's call log).
    QByteArray backendLog() const;

private:
    Status launch(const QString& name, const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment, const QByteArray& input = {});
    Status waitForName(const QString& name, int timeoutMs = 20000) const;
    QString logs() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes; // stopped last-started first
    QProcessEnvironment m_env;
    QString m_bus;
};

} // namespace sv::test

#pragma once

// The desktop portal's screen cast (org.freedesktop.portal.ScreenCast on the session bus), the
// only way to record the screen in a Wayland session: a session of ours, the sources chosen in
// the desktop's own chooser (a monitor or a window), then the PipeWire stream of the choice,
// read through the file descriptor the portal opens for it. A restore token (kept in the
// settings) lets the next recording skip the chooser where the desktop allows.
//
// Calls block (with an event loop of their own) until the portal answers: run them off the main
// thread.

#include "platform/Error.h"
#include "platform/ScreenGrabber.h"

#include <QSize>
#include <QString>
#include <memory>

namespace sv {

inline const QString kScreenCastRestoreTokenKey = QStringLiteral("screenCastRestoreToken");

class ScreenCastSession : public std::enable_shared_from_this<ScreenCastSession> {
public:
    static constexpr int kCancelled = 1;
    static constexpr int kRefused = 2;
    static constexpr int kNoPortal = 3;
    static constexpr int kStreamEnded = 4;

    struct Options {
        bool windows = true; // offer windows besides monitors in the chooser
        bool cursor = false; // the cursor drawn into the frames
        QString restoreToken;
        int timeoutMs = 120000;
    };

    // A running cast; an Error with kCancelled when the user cancelled the chooser, kRefused
    // when the desktop refused, kNoPortal without the portal.
    static Result<std::shared_ptr<ScreenCastSession>> open(const Options& options);
    ~ScreenCastSession();

    quint32 node() const { return m_node; }
    QSize size() const { return m_size; } // the stream's size in pixels (may be empty)
    QString restoreToken() const { return m_restoreToken; }
    // The descriptor of the PipeWire connection (owned by the session).
    int pipeWireFd() const { return m_fd; }

    // The frames of this cast, cropped to `spec.rect` where it is inside the stream; the
    // session stays open while they are read.
    std::unique_ptr<ScreenGrabber> grabber();

private:
    ScreenCastSession() = default;
    QString m_handle;
    quint32 m_node = 0;
    QSize m_size;
    QString m_restoreToken;
    int m_fd = -1;
};

// The texts of the portal's answers, as the recording alert shows them.
namespace screencasttexts {
inline QString cancelled() {
    return QStringLiteral(
        "The screen recording was cancelled in the desktop's screen-sharing dialog.");
}
inline QString refused() {
    return QStringLiteral("The desktop refused to share the screen for the recording.");
}
inline QString noPortal() {
    return QStringLiteral("Screen recording needs the desktop's screen-cast portal "
                          "(xdg-desktop-portal with a backend for this desktop).");
}
// The recording menu item where the desktop has no screen-cast portal.
inline QString menuNeedsPortal(const QString& title) {
    return QStringLiteral("%1 (needs the desktop's screen-cast portal)").arg(title);
}
inline QString streamEnded() {
    return QStringLiteral("The desktop stopped sharing the screen.");
}
} // namespace screencasttexts

} // namespace sv

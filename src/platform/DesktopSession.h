#pragma once

// What kind of desktop session the application runs in, decided once: X11 (everything of ours
// works), Wayland (the window system lets no program read the screen, grab keys or see other
// programs' drags, so recording, global shortcuts and screenshots go through the desktop's
// portals) or none (no display at all). Which portals the desktop offers is asked on the session
// bus the first time it is needed.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sv {

class DesktopSession {
public:
    enum class Kind { None, X11, Wayland };

    // The version of each portal interface of interest, 0 where the desktop has none.
    struct Portals {
        uint screenCast = 0;
        uint globalShortcuts = 0;
        uint screenshot = 0;
        uint remoteDesktop = 0;
    };

    // The session of the application, decided at the first call.
    static Kind kind();
    static bool isWayland() { return kind() == Kind::Wayland; }
    // The desktop's portals, asked at the first call (on Wayland the portal is started if it is
    // not running yet; elsewhere only a running one is asked). Any thread.
    static Portals portals();

    // The rule of kind(): XDG_SESSION_TYPE when it names X11 or Wayland, else WAYLAND_DISPLAY,
    // else DISPLAY.
    static Kind kindOf(const QProcessEnvironment& environment);
    // "X11", "Wayland" or "none".
    static QString kindName(Kind kind);
    // The portals line of the diagnostics: "ScreenCast 5, GlobalShortcuts 1" or "none".
    static QString portalsText(const Portals& portals);
};

} // namespace sv

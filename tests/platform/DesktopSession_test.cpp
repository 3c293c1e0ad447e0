// The session-type check: which window system the application is in, from the variables a
// desktop sets, and how the desktop's portals are described to support.
#include "platform/DesktopSession.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(DesktopSession, TheSessionTypeWinsThenTheWaylandSocketThenTheXDisplay) {
    using Kind = DesktopSession::Kind;
    struct Case {
        const char* type;
        const char* wayland;
        const char* display;
        Kind kind;
    } const cases[] = {
        {"wayland", "", ":0", Kind::Wayland}, // XWayland's display does not make it X11
        {"Wayland", "wayland-0", "", Kind::Wayland},
        {"x11", "wayland-1", ":0", Kind::X11}, // a nested compositor inside an X session
        {"tty", "wayland-0", ":0", Kind::Wayland},
        {"", "", ":1", Kind::X11},
        {"", "", "", Kind::None},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        const auto put = [&environment](const char* name, const char* value) {
            if (*value)
                environment.insert(QLatin1String(name), QLatin1String(value));
        };
        put("XDG_SESSION_TYPE", c.type);
        put("WAYLAND_DISPLAY", c.wayland);
        put("DISPLAY", c.display);
        EXPECT_EQ(DesktopSession::kindOf(environment), c.kind)
            << c.type << " / " << c.wayland << " / " << c.display;
    }
}

TEST(DesktopSession, PortalsAreListedWithTheirVersionsOrAsNone) {
    EXPECT_EQ(DesktopSession::portalsText({}), QStringLiteral("none"));
    DesktopSession::Portals portals;
    portals.screenCast = 5;
    portals.screenshot = 2;
    EXPECT_EQ(DesktopSession::portalsText(portals), QStringLiteral("ScreenCast 5, Screenshot 2"));
}

// The embedded tray icon against a small tray of the test's own on the X display (a second
// connection owning the screen's tray selection): the dock request it sends, the docked state
// when the tray takes the window, hidden when the window comes back to the root, and a new dock
// request when a tray announces itself. And where a drop still lands on the icon.
#include "TestEnvironment.h"
#include "platform/ui/XEmbedTrayIcon.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

using namespace sv;

namespace {

TEST(XEmbedTrayIcon, ADropLandsOnTheIconAndTwentyPointsAroundIt) {
    struct Case {
        QPoint at;
        bool lands;
    };
    const QSize icon(22, 30);
    const Case cases[] = {
        {{11, 15}, true},   {{0, 0}, true},     {{-15, 10}, true},     {{-20, 10}, true},
        {{-21, 10}, false}, {{-25, 10}, false}, {{22 + 15, 10}, true}, {{22 + 25, 10}, false},
        {{11, -20}, true},  {{11, -21}, false}, {{11, 30 + 19}, true}, {{11, 30 + 21}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XEmbedTrayIcon::dropLandsOn(icon, c.at), c.lands) << c.at.x() << "," << c.at.y();
}

// A tray: owns _NET_SYSTEM_TRAY_S0 from a connection of its own, reads dock requests and
// embeds (reparents) the windows they name.
class FakeTray {
public:
    FakeTray() {
        c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        root = screen->root;
        window = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 64, 32, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_map_window(c, window);
        selection = atom("_NET_SYSTEM_TRAY_S0");
        opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        xcb_flush(c);
    }
    ~FakeTray() {
        xcb_destroy_window(c, window);
        xcb_disconnect(c);
    }
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    }
    // Takes the selection and says so on the root, as a tray that starts does.
    void announce() {
        xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = window;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(c);
    }
    void release() {
        xcb_set_selection_owner(c, XCB_WINDOW_NONE, selection, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    // The window of the next dock request, if one comes within the time.
    std::optional<xcb_window_t> dockRequest(int timeoutMs) {
        std::optional<xcb_window_t> asked;
        test::waitUntil(
            [&] {
                while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                    if ((e->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                        if (m->type == opcode && m->format == 32 && m->data.data32[1] == 0)
                            asked = m->data.data32[2];
                    }
                    std::free(e);
                }
                return asked.has_value();
            },
            timeoutMs);
        return asked;
    }
    void embed(xcb_window_t icon) {
        xcb_reparent_window(c, icon, window, 0, 0);
        xcb_map_window(c, icon);
        xcb_flush(c);
    }
    void giveBack(xcb_window_t icon) {
        xcb_reparent_window(c, icon, root, 0, 0);
        xcb_flush(c);
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0, window = 0;
    xcb_atom_t selection = 0, opcode = 0;
};

TEST(XEmbedTrayIcon, DocksInTheTrayLeavesWithItAndDocksInTheNext) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (scripts/test provides one)";
    if (XEmbedTrayIcon::trayPresent())
        GTEST_SKIP() << "another tray owns the display's selection";
    XEmbedTrayIcon icon;
    // No tray: nothing to dock in.
    EXPECT_FALSE(icon.dock());
    EXPECT_FALSE(icon.isDocked());
    EXPECT_TRUE(icon.globalGeometry().isEmpty());

    FakeTray tray;
    tray.announce();
    // A tray that announces itself gets the icon at once.
    std::optional<xcb_window_t> asked = tray.dockRequest(5000);
    ASSERT_TRUE(asked);
    EXPECT_EQ(*asked, xcb_window_t(icon.winId()));
    EXPECT_TRUE(XEmbedTrayIcon::trayPresent());

    QSignalSpy docked(&icon, &XEmbedTrayIcon::dockedChanged);
    tray.embed(*asked);
    ASSERT_TRUE(test::waitUntil([&] { return icon.isDocked(); }, 5000));
    EXPECT_EQ(docked.count(), 1);
    EXPECT_TRUE(icon.isVisible());
    EXPECT_FALSE(icon.globalGeometry().isEmpty());

    // The tray goes: the window comes back to the root and is hidden there.
    tray.giveBack(*asked);
    tray.release();
    ASSERT_TRUE(test::waitUntil([&] { return !icon.isDocked(); }, 5000));
    EXPECT_FALSE(icon.isVisible());
    EXPECT_TRUE(icon.globalGeometry().isEmpty());

    // The next tray gets it again.
    tray.announce();
    asked = tray.dockRequest(5000);
    ASSERT_TRUE(asked);
    tray.embed(*asked);
    EXPECT_TRUE(test::waitUntil([&] { return icon.isDocked(); }, 5000));
    tray.giveBack(*asked);
    tray.release();
}

} // namespace

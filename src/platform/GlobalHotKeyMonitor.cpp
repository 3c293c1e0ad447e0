#include "platform/GlobalHotKeyMonitor.h"

#include "platform/DesktopSession.h"
#include "platform/Log.h"
#include "platform/PortalHotKeyMonitor.h"

#include <QSocketNotifier>
#include <map>
#include <mutex>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace sv {

namespace {

class NoHotKeyMonitor final : public GlobalHotKeyMonitor {
public:
    Status registerShortcut(const Shortcut& shortcut, Action) override {
        if (DesktopSession::isWayland())
            return makeError(QStringLiteral("net.lumeno.Skyvessel.HotKeys"), 1,
                             QStringLiteral("The desktop offers no global shortcuts portal; %1 is "
                                            "not registered.")
                                 .arg(shortcut.text()));
        return makeError(QStringLiteral("net.lumeno.Skyvessel.HotKeys"), 1,
                         QStringLiteral("Global shortcuts need an X display; %1 is not registered.")
                             .arg(shortcut.text()));
    }
    void unregisterShortcut(const Shortcut&) override {}
    bool isRegistered(const Shortcut&) const override { return false; }
};

std::mutex g_mutex;
std::shared_ptr<GlobalHotKeyMonitor> g_monitor;

// Caps Lock and Num Lock: a grab is taken for each of their combinations.
constexpr quint16 kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                     XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr quint16 kIgnored = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

} // namespace

GlobalHotKeyMonitor& GlobalHotKeyMonitor::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_monitor) {
        // X11 key grabs in a Wayland session see only XWayland's windows: the portal or nothing.
        if (DesktopSession::isWayland()) {
            if (DesktopSession::portals().globalShortcuts > 0)
                g_monitor = PortalHotKeyMonitor::open();
            if (!g_monitor)
                g_monitor = std::make_shared<NoHotKeyMonitor>();
        } else if (auto x11 = X11HotKeyMonitor::open())
            g_monitor = std::move(x11);
        else
            g_monitor = std::make_shared<NoHotKeyMonitor>();
    }
    return *g_monitor;
}

void GlobalHotKeyMonitor::setShared(std::shared_ptr<GlobalHotKeyMonitor> monitor) {
    std::lock_guard lock(g_mutex);
    static std::vector<std::shared_ptr<GlobalHotKeyMonitor>> retired;
    if (g_monitor)
        retired.push_back(g_monitor);
    g_monitor = std::move(monitor);
}

struct X11HotKeyMonitor::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* symbols = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    struct Grab {
        std::vector<xcb_keycode_t> keycodes;
        quint16 modifiers = 0;
        Action action;
    };
    std::map<Shortcut, Grab> grabs;

    void dispatch() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                const quint16 state = press->state & ~kIgnored & 0xff;
                for (const auto& [shortcut, grab] : grabs) {
                    if (grab.modifiers != state)
                        continue;
                    if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press->detail) ==
                        grab.keycodes.end())
                        continue;
                    SV_LOG_INFO(QStringLiteral("Global shortcut %1 pressed").arg(shortcut.text()));
                    Action action = grab.action;
                    if (action)
                        action();
                    break;
                }
            }
            free(event);
        }
    }

    void ungrab(const Grab& grab) {
        for (xcb_keycode_t code : grab.keycodes)
            for (quint16 lock : kLockVariants)
                xcb_ungrab_key(connection, code, root, grab.modifiers | lock);
        xcb_flush(connection);
    }
};

X11HotKeyMonitor::X11HotKeyMonitor()
    : m_impl(std::make_unique<Impl>()) {}

X11HotKeyMonitor::~X11HotKeyMonitor() {
    for (const auto& [shortcut, grab] : m_impl->grabs)
        m_impl->ungrab(grab);
    m_impl->notifier.reset();
    if (m_impl->symbols)
        xcb_key_symbols_free(m_impl->symbols);
    if (m_impl->connection)
        xcb_disconnect(m_impl->connection);
}

std::unique_ptr<X11HotKeyMonitor> X11HotKeyMonitor::open() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        SV_LOG_WARNING(QStringLiteral("No X display for global shortcuts"));
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    std::unique_ptr<X11HotKeyMonitor> monitor(new X11HotKeyMonitor());
    Impl& impl = *monitor->m_impl;
    impl.connection = connection;
    impl.root = it.data->root;
    impl.symbols = xcb_key_symbols_alloc(connection);
    impl.notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                      QSocketNotifier::Read);
    QObject::connect(impl.notifier.get(), &QSocketNotifier::activated,
                     [&impl] { impl.dispatch(); });
    return monitor;
}

Status X11HotKeyMonitor::registerShortcut(const Shortcut& shortcut, Action action) {
    Impl& impl = *m_impl;
    auto existing = impl.grabs.find(shortcut);
    if (existing != impl.grabs.end()) {
        existing->second.action = std::move(action);
        return {};
    }
    const quint32 keysym = shortcut.keysym();
    xcb_keycode_t* codes = keysym ? xcb_key_symbols_get_keycode(impl.symbols, keysym) : nullptr;
    Impl::Grab grab;
    grab.modifiers = shortcut.x11Modifiers();
    grab.action = std::move(action);
    for (xcb_keycode_t* c = codes; c && *c != XCB_NO_SYMBOL; ++c)
        grab.keycodes.push_back(*c);
    free(codes);
    if (grab.keycodes.empty())
        return makeError(QStringLiteral("net.lumeno.Skyvessel.HotKeys"), 2,
                         QStringLiteral("The key of the shortcut %1 is not on this keyboard.")
                             .arg(shortcut.text()));
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : grab.keycodes)
        for (quint16 lock : kLockVariants)
            cookies.push_back(xcb_grab_key_checked(impl.connection, 1, impl.root,
                                                   grab.modifiers | lock, code, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(impl.connection, cookie)) {
            taken = true;
            free(error);
        }
    }
    if (taken) {
        impl.ungrab(grab);
        return makeError(QStringLiteral("net.lumeno.Skyvessel.HotKeys"), 3,
                         QStringLiteral("The shortcut %1 is taken by another application.")
                             .arg(shortcut.text()));
    }
    impl.grabs.emplace(shortcut, std::move(grab));
    return {};
}

void X11HotKeyMonitor::unregisterShortcut(const Shortcut& shortcut) {
    auto it = m_impl->grabs.find(shortcut);
    if (it == m_impl->grabs.end())
        return;
    m_impl->ungrab(it->second);
    m_impl->grabs.erase(it);
}

bool X11HotKeyMonitor::isRegistered(const Shortcut& shortcut) const {
    return m_impl->grabs.count(shortcut) > 0;
}

} // namespace sv

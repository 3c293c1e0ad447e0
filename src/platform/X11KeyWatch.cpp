#include "platform/X11KeyWatch.h"

#include "platform/Log.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

namespace sv {

namespace {

struct RawKeyMask {
    xcb_input_event_mask_t head;
    uint32_t bits;
};

} // namespace

struct X11KeyWatch::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    uint8_t opcode = 0;
    xcb_key_symbols_t* symbols = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    struct Watcher {
        std::vector<xcb_keycode_t> keycodes; // empty: any key
        Pressed pressed;
    };
    std::map<quint64, Watcher> watchers;
    quint64 nextId = 1;
    bool selecting = false;
};

X11KeyWatch::X11KeyWatch()
    : m_impl(std::make_unique<Impl>()) {}

X11KeyWatch::~X11KeyWatch() {
    m_impl->notifier.reset();
    if (m_impl->symbols)
        xcb_key_symbols_free(m_impl->symbols);
    if (m_impl->connection)
        xcb_disconnect(m_impl->connection);
}

X11KeyWatch* X11KeyWatch::shared() {
    // Keys typed on a display the application does not show its windows on are none of its own.
    if (qGuiApp && QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    static const std::unique_ptr<X11KeyWatch> watch = open();
    return watch.get();
}

std::unique_ptr<X11KeyWatch> X11KeyWatch::open() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        SV_LOG_WARNING(QStringLiteral("No X display to watch keys on"));
        return nullptr;
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    xcb_input_xi_query_version_reply_t* version = nullptr;
    if (extension && extension->present)
        version = xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
    // Raw events of the root window, whatever grabs other clients hold, came with 2.1.
    const bool usable = version && (version->major_version > 2 ||
                                    (version->major_version == 2 && version->minor_version >= 1));
    free(version);
    if (!usable) {
        SV_LOG_INFO(QStringLiteral(
            "The X display has no XInput 2.1: keys are watched by each window's focus"));
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    std::unique_ptr<X11KeyWatch> watch(new X11KeyWatch());
    Impl& impl = *watch->m_impl;
    impl.connection = connection;
    impl.root = it.data->root;
    impl.opcode = extension->major_opcode;
    impl.symbols = xcb_key_symbols_alloc(connection);
    impl.notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                      QSocketNotifier::Read);
    X11KeyWatch* self = watch.get();
    QObject::connect(impl.notifier.get(), &QSocketNotifier::activated,
                     [self] { self->dispatch(); });
    return watch;
}

quint64 X11KeyWatch::watch(quint32 keysym, Pressed pressed) {
    Impl& impl = *m_impl;
    Impl::Watcher watcher;
    watcher.pressed = std::move(pressed);
    if (keysym != kAnyKey) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(impl.symbols, keysym);
        for (xcb_keycode_t* c = codes; c && *c != XCB_NO_SYMBOL; ++c)
            watcher.keycodes.push_back(*c);
        free(codes);
        if (watcher.keycodes.empty())
            return 0;
    }
    const quint64 id = impl.nextId++;
    impl.watchers.emplace(id, std::move(watcher));
    if (!impl.selecting)
        select(true);
    return id;
}

void X11KeyWatch::unwatch(quint64 id) {
    Impl& impl = *m_impl;
    if (impl.watchers.erase(id) && impl.watchers.empty() && impl.selecting)
        select(false);
}

void X11KeyWatch::select(bool on) {
    Impl& impl = *m_impl;
    RawKeyMask mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                    on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS) : 0u};
    xcb_generic_error_t* error = xcb_request_check(
        impl.connection,
        xcb_input_xi_select_events_checked(impl.connection, impl.root, 1, &mask.head));
    if (error) {
        SV_LOG_WARNING(QStringLiteral("The X server refused to report key presses (error %1)")
                           .arg(error->error_code));
        free(error);
        return;
    }
    impl.selecting = on;
}

bool X11KeyWatch::selectingOnServer() const {
    Impl& impl = *m_impl;
    xcb_input_xi_get_selected_events_reply_t* reply = xcb_input_xi_get_selected_events_reply(
        impl.connection, xcb_input_xi_get_selected_events(impl.connection, impl.root), nullptr);
    if (!reply)
        return false;
    bool selected = false;
    for (xcb_input_event_mask_iterator_t it =
             xcb_input_xi_get_selected_events_masks_iterator(reply);
         it.rem; xcb_input_event_mask_next(&it)) {
        const uint32_t* bits = xcb_input_event_mask_mask(it.data);
        for (int i = 0; i < xcb_input_event_mask_mask_length(it.data); ++i)
            if (bits[i] & XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS)
                selected = true;
    }
    free(reply);
    return selected;
}

void X11KeyWatch::dispatch() {
    Impl& impl = *m_impl;
    std::vector<quint64> due;
    while (xcb_generic_event_t* event = xcb_poll_for_event(impl.connection)) {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == impl.opcode &&
                generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                const auto* press = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
                for (const auto& [id, watcher] : impl.watchers)
                    if (watcher.keycodes.empty() ||
                        std::find(watcher.keycodes.begin(), watcher.keycodes.end(),
                                  press->detail) != watcher.keycodes.end())
                        due.push_back(id);
            }
        }
        free(event);
    }
    // A watcher may unwatch itself or others while it runs: one gone by its turn is not called.
    for (quint64 id : due) {
        auto it = impl.watchers.find(id);
        if (it == impl.watchers.end())
            continue;
        const Pressed pressed = it->second.pressed;
        if (pressed)
            pressed();
    }
}

} // namespace sv

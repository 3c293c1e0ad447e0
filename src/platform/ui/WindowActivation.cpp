#include "platform/ui/WindowActivation.h"

#include "platform/Log.h"
#include "platform/StartupNotification.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace sv::windowactivation {

namespace {

constexpr int kTokenLifetimeMs = 5000;

struct Pending {
    QString startupId;
    QString xdgToken;
    QElapsedTimer age;
    bool idGiven = false; // prepare() gave it to a window
};

Pending& pending() {
    static Pending p;
    return p;
}

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// Broadcasts a startup-notification message in 20-byte pieces, from a window of its own.
void broadcast(xcb_connection_t* c, const QByteArray& message) {
    const xcb_window_t root = rootOf(c);
    if (root == XCB_WINDOW_NONE)
        return;
    const xcb_window_t sender = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    QByteArray bytes = message;
    bytes.append('\0');
    for (qsizetype offset = 0; offset < bytes.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + offset, std::min<qsizetype>(20, bytes.size() - offset));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(c, sender);
    xcb_flush(c);
}

void setStartupId(xcb_connection_t* c, xcb_window_t window, const QString& id) {
    const QByteArray bytes = id.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_STARTUP_ID"), atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(bytes.size()), bytes.constData());
    xcb_flush(c);
}

// Asks the window manager to activate the window as the user's own action at `timestamp`.
void requestActive(xcb_connection_t* c, xcb_window_t window, unsigned long timestamp) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = static_cast<uint32_t>(timestamp);
    event.data.data32[2] = 0;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void endSequence(const QString& startupId) {
    if (startupId.isEmpty())
        return;
    if (xcb_connection_t* c = x11Connection())
        broadcast(c, startupnotification::removeMessage(startupId));
}

void clear() {
    pending() = Pending{};
}

} // namespace

void setPending(const QString& startupId, const QString& xdgToken) {
    // A token nobody used is given back to its launcher first.
    if (!pending().startupId.isEmpty())
        endSequence(pending().startupId);
    clear();
    if (startupId.isEmpty() && xdgToken.isEmpty())
        return;
    pending().startupId = startupId;
    pending().xdgToken = xdgToken;
    pending().age.start();
    // Unused, it still ends its launcher's feedback.
    QTimer::singleShot(kTokenLifetimeMs + 100, qGuiApp, [startupId] {
        if (pending().startupId == startupId && !pending().idGiven) {
            endSequence(startupId);
            clear();
        }
    });
}

bool hasPending() {
    return (!pending().startupId.isEmpty() || !pending().xdgToken.isEmpty()) && pending().age.isValid() &&
           pending().age.elapsed() < kTokenLifetimeMs;
}

void prepare(QWidget* window) {
    if (!hasPending() || pending().startupId.isEmpty() || !window)
        return;
    if (xcb_connection_t* c = x11Connection()) {
        setStartupId(c, static_cast<xcb_window_t>(window->winId()), pending().startupId);
        pending().idGiven = true;
    }
}

void activate(QWidget* window) {
    if (!window)
        return;
    window->raise();
    if (hasPending()) {
        const Pending used = pending();
        clear();
        SV_LOG_INFO(QStringLiteral("Raising %1 with the starter's activation token").arg(window->objectName()));
        if (!used.xdgToken.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
            qputenv("XDG_ACTIVATION_TOKEN", used.xdgToken.toUtf8());
        if (xcb_connection_t* c = x11Connection(); c && !used.startupId.isEmpty()) {
            const auto id = static_cast<xcb_window_t>(window->winId());
            if (!used.idGiven)
                setStartupId(c, id, used.startupId);
            if (const unsigned long stamp = startupnotification::timestampOf(used.startupId))
                requestActive(c, id, stamp);
            broadcast(c, startupnotification::removeMessage(used.startupId));
        }
    }
    window->activateWindow();
}

} // namespace sv::windowactivation

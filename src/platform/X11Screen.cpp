#include "platform/X11Screen.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace sv::x11 {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.X11");

struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    int screenNumber = 0;
    ~Connection() {
        if (c)
            xcb_disconnect(c);
    }
};

Result<std::unique_ptr<Connection>> connect() {
    auto conn = std::make_unique<Connection>();
    conn->c = xcb_connect(nullptr, &conn->screenNumber);
    if (!conn->c || xcb_connection_has_error(conn->c))
        return makeError(kDomain, 1,
                         QStringLiteral("The X display \"%1\" cannot be opened.")
                             .arg(QString::fromLocal8Bit(std::getenv("DISPLAY"))));
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn->c));
    for (int i = 0; it.rem && i < conn->screenNumber; ++i)
        xcb_screen_next(&it);
    conn->screen = it.data;
    if (!conn->screen)
        return makeError(kDomain, 2, QStringLiteral("The X display has no screen."));
    return conn;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QString atomName(xcb_connection_t* c, xcb_atom_t a) {
    auto r = reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr));
    if (!r)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(r.get()),
                               xcb_get_atom_name_name_length(r.get()));
}

QByteArray property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                    quint32 longs = 1 << 16) {
    auto r =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, longs), nullptr));
    if (!r || r->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

} // namespace

QImage iconFromProperty(const QByteArray& value, int side) {
    // Icons larger than this are not offered by anything sensible and are not worth decoding.
    constexpr quint32 kLargest = 1024;
    const auto* cells = reinterpret_cast<const quint32*>(value.constData());
    const qsizetype count = value.size() / qsizetype(sizeof(quint32));
    qsizetype best = -1;
    quint32 bestWidth = 0, bestHeight = 0;
    for (qsizetype i = 0; i + 2 <= count;) {
        const quint32 width = cells[i], height = cells[i + 1];
        if (width == 0 || height == 0 || width > kLargest || height > kLargest ||
            qsizetype(width) * qsizetype(height) > count - i - 2)
            break; // the rest is not a whole icon
        const bool wideEnough = width >= quint32(side);
        const bool bestWideEnough = bestWidth >= quint32(side);
        if (best < 0 || (wideEnough && (!bestWideEnough || width < bestWidth)) ||
            (!wideEnough && !bestWideEnough && width > bestWidth)) {
            best = i;
            bestWidth = width;
            bestHeight = height;
        }
        i += 2 + qsizetype(width) * qsizetype(height);
    }
    if (best < 0)
        return {};
    QImage image(int(bestWidth), int(bestHeight), QImage::Format_ARGB32);
    for (quint32 y = 0; y < bestHeight; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(int(y)));
        for (quint32 x = 0; x < bestWidth; ++x)
            line[x] = cells[best + 2 + qsizetype(y) * bestWidth + x];
    }
    return image;
}

Result<QRect> rootBounds() {
    auto conn = connect();
    if (!conn)
        return conn.error();
    const xcb_screen_t* s = (*conn)->screen;
    return QRect(0, 0, s->width_in_pixels, s->height_in_pixels);
}

Result<QList<ScreenMonitor>> monitors() {
    auto connResult = connect();
    if (!connResult)
        return connResult.error();
    Connection& conn = **connResult;
    QList<ScreenMonitor> out;
    auto r = reply(xcb_randr_get_monitors_reply(
        conn.c, xcb_randr_get_monitors(conn.c, conn.screen->root, 1), nullptr));
    if (r) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* m = it.data;
            ScreenMonitor monitor;
            monitor.id = m->name;
            monitor.name = atomName(conn.c, m->name);
            monitor.frame = QRect(m->x, m->y, m->width, m->height);
            monitor.primary = m->primary;
            if (monitor.primary)
                out.prepend(monitor);
            else
                out.append(monitor);
        }
    }
    if (out.isEmpty())
        out.append(ScreenMonitor{
            conn.screen->root, QStringLiteral("screen"),
            QRect(0, 0, conn.screen->width_in_pixels, conn.screen->height_in_pixels), true});
    return out;
}

Result<QList<ClientWindow>> clientWindows() {
    auto connResult = connect();
    if (!connResult)
        return connResult.error();
    Connection& conn = **connResult;
    xcb_connection_t* c = conn.c;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t iconAtom = atom(c, "_NET_WM_ICON");
    const xcb_atom_t desktopType = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t dockType = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    const QByteArray ids = property(c, conn.screen->root, clientList, XCB_ATOM_WINDOW);
    QList<ClientWindow> out;
    const auto* windows = reinterpret_cast<const xcb_window_t*>(ids.constData());
    const qsizetype count = ids.size() / static_cast<qsizetype>(sizeof(xcb_window_t));
    for (qsizetype i = 0; i < count; ++i) {
        ClientWindow window;
        window.id = windows[i];
        QByteArray title = property(c, window.id, netName, utf8);
        if (title.isEmpty())
            title = property(c, window.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        window.title = QString::fromUtf8(title);
        // WM_CLASS is "instance\0class\0".
        const QList<QByteArray> wmClass =
            property(c, window.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        window.application = QString::fromUtf8(wmClass.value(1, wmClass.value(0)));
        const QByteArray pid = property(c, window.id, pidAtom, XCB_ATOM_CARDINAL);
        if (pid.size() >= 4)
            window.pid = *reinterpret_cast<const quint32*>(pid.constData());
        const QByteArray types = property(c, window.id, typeAtom, XCB_ATOM_ATOM);
        const auto* type = reinterpret_cast<const xcb_atom_t*>(types.constData());
        for (qsizetype t = 0; t < types.size() / qsizetype(sizeof(xcb_atom_t)); ++t)
            if (type[t] == desktopType || type[t] == dockType)
                window.ordinary = false;
        // Up to 4 MiB of icons: a 1024 × 1024 one and its smaller sizes.
        window.icon =
            iconFromProperty(property(c, window.id, iconAtom, XCB_ATOM_CARDINAL, 1 << 20));
        auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window.id), nullptr));
        auto origin = reply(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window.id, conn.screen->root, 0, 0), nullptr));
        if (!geometry || !origin)
            continue; // gone meanwhile
        window.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        out.append(window);
    }
    return out;
}

bool compositorRunning() {
    auto conn = connect();
    if (!conn)
        return false;
    const QByteArray name = QByteArray("_NET_WM_CM_S") + QByteArray::number((*conn)->screenNumber);
    const xcb_atom_t selection = atom((*conn)->c, name.constData());
    auto r = reply(xcb_get_selection_owner_reply(
        (*conn)->c, xcb_get_selection_owner((*conn)->c, selection), nullptr));
    return r && r->owner != XCB_WINDOW_NONE;
}

} // namespace sv::x11

#include "platform/X11DragProbe.h"

#include "platform/Log.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

namespace sv {

namespace {

struct RawButtonMask {
    xcb_input_event_mask_t head;
    uint32_t bits;
};

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

void logUnavailable(const QString& why) {
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    SV_LOG_INFO(QStringLiteral("Drop zone and wiggle panel off: %1").arg(why));
}

} // namespace

QStringList existingPathsOfUriList(const QByteArray& data) {
    QStringList paths;
    for (const QByteArray& raw : data.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QString path;
        if (line.startsWith(QLatin1Char('/'))) {
            path = line;
        } else {
            const QUrl url(line, QUrl::StrictMode);
            if (url.isValid() && url.isLocalFile())
                path = url.toLocalFile();
        }
        if (!path.isEmpty() && QFileInfo::exists(path))
            paths << path;
    }
    return paths;
}

struct X11DragProbe::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_window_t requestor = 0;
    uint8_t xfixesEvent = 0;
    uint8_t xinputOpcode = 0;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t uriList = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> notifier;
    Contents contents;
    bool ownerPresent = false;
    xcb_timestamp_t ownerTime = 0;
    bool asked = false;   // the current owner was asked
    qint64 askedFor = -1; // the change count the pending request is about
    bool interested = false;
    int conversions = 0;
    // The client part of the ids of the application's own windows (its Qt connection's), so
    // that its own drags are told apart; 0 with no such connection.
    uint32_t ownBase = 0;
    uint32_t ownMask = 0;
    bool ownOwner(xcb_window_t owner) const {
        return ownMask != 0 && owner != XCB_WINDOW_NONE && (owner & ~ownMask) == ownBase;
    }
};

X11DragProbe::X11DragProbe()
    : m_impl(std::make_unique<Impl>()) {}

X11DragProbe::~X11DragProbe() {
    m_impl->notifier.reset();
    if (m_impl->connection)
        xcb_disconnect(m_impl->connection);
}

X11DragProbe* X11DragProbe::shared() {
    if (qGuiApp && QGuiApplication::platformName() != QLatin1String("xcb")) {
        logUnavailable(
            QStringLiteral("the display is not X11 (%1)").arg(QGuiApplication::platformName()));
        return nullptr;
    }
    static const std::unique_ptr<X11DragProbe> probe = open();
    return probe.get();
}

std::unique_ptr<X11DragProbe> X11DragProbe::open() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        logUnavailable(QStringLiteral("no X display"));
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        logUnavailable(QStringLiteral("the X display cannot be reached"));
        return nullptr;
    }
    // Every question is asked before the first answer is waited for: one round trip to the
    // server for the extensions, one for their versions and the atoms, not one each.
    xcb_prefetch_extension_data(c, &xcb_xfixes_id);
    xcb_prefetch_extension_data(c, &xcb_input_id);
    const char* const atomNames[] = {"XdndSelection", "text/uri-list", "SKYVESSEL_DRAG_PROBE",
                                     "_NET_WM_PID"};
    xcb_intern_atom_cookie_t atomCookies[std::size(atomNames)];
    for (size_t i = 0; i < std::size(atomNames); ++i)
        atomCookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(atomNames[i])), atomNames[i]);
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    bool usable = fixes && fixes->present && input && input->present;
    if (usable) {
        const auto fixesVersion = xcb_xfixes_query_version(c, 5, 0);
        const auto inputVersion = xcb_input_xi_query_version(c, 2, 2);
        free(xcb_xfixes_query_version_reply(c, fixesVersion, nullptr));
        xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(c, inputVersion, nullptr);
        usable = version && (version->major_version > 2 ||
                             (version->major_version == 2 && version->minor_version >= 1));
        free(version);
    }
    xcb_atom_t atoms[std::size(atomNames)];
    for (size_t i = 0; i < std::size(atomNames); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, atomCookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
    }
    if (!usable) {
        logUnavailable(QStringLiteral("the X display has no XFixes or XInput 2.1"));
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);

    std::unique_ptr<X11DragProbe> probe(new X11DragProbe());
    Impl& impl = *probe->m_impl;
    impl.connection = c;
    impl.root = it.data->root;
    impl.xfixesEvent = fixes->first_event;
    impl.xinputOpcode = input->major_opcode;
    impl.selection = atoms[0];
    impl.uriList = atoms[1];
    impl.property = atoms[2];
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* own = x11->connection()) {
            const xcb_setup_t* setup = xcb_get_setup(own);
            impl.ownBase = setup->resource_id_base;
            impl.ownMask = setup->resource_id_mask;
        }
    }
    // An unmapped window of our own receives the conversions' answers.
    impl.requestor = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, impl.requestor, impl.root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Named by process, as top-level windows are, so that a drag source can tell who asks.
    const uint32_t pid = uint32_t(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, impl.requestor, atoms[3],
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_xfixes_select_selection_input(c, impl.requestor, impl.selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    RawButtonMask mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                       uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE)};
    xcb_input_xi_select_events(c, impl.root, 1, &mask.head);
    xcb_flush(c);
    impl.notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    X11DragProbe* self = probe.get();
    QObject::connect(impl.notifier.get(), &QSocketNotifier::activated, self,
                     [self] { self->dispatch(); });
    return probe;
}

void X11DragProbe::setInterested(bool interested) {
    m_impl->interested = interested;
    if (interested && m_impl->ownerPresent && !m_impl->asked)
        convert();
}

qint64 X11DragProbe::changeCount() const {
    return m_impl->contents.changeCount;
}

const X11DragProbe::Contents& X11DragProbe::contents() const {
    return m_impl->contents;
}

int X11DragProbe::conversions() const {
    return m_impl->conversions;
}

QRect X11DragProbe::rootBounds() const {
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
        m_impl->connection, xcb_get_geometry(m_impl->connection, m_impl->root), nullptr);
    if (!reply)
        return {};
    const QRect bounds(0, 0, reply->width, reply->height);
    free(reply);
    return bounds;
}

QRect X11DragProbe::workArea() const {
    const xcb_atom_t atom = internAtom(m_impl->connection, "_NET_WORKAREA");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_impl->connection,
        xcb_get_property(m_impl->connection, 0, m_impl->root, atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QRect area;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        area = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    free(reply);
    return area.isValid() ? area : rootBounds();
}

X11DragProbe::Pointer X11DragProbe::pointer() const {
    Pointer out;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        m_impl->connection, xcb_query_pointer(m_impl->connection, m_impl->root), nullptr);
    if (!reply)
        return out;
    out.valid = true;
    out.position = QPoint(reply->root_x, reply->root_y);
    out.button1 = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    free(reply);
    return out;
}

void X11DragProbe::convert() {
    Impl& impl = *m_impl;
    impl.asked = true;
    ++impl.conversions;
    // Asked with the owner's own time: drag sources answer a request about the drag under way
    // at the time of their last position message, which at the drag's start is the owner's
    // time, and refuse one made at the current time. The answer is this owner's when no other
    // owner came between: the server reports owner changes and answers in order here.
    impl.askedFor = impl.contents.changeCount;
    xcb_convert_selection(impl.connection, impl.requestor, impl.selection, impl.uriList,
                          impl.property, impl.ownerTime);
    xcb_flush(impl.connection);
}

void X11DragProbe::dispatch() {
    Impl& impl = *m_impl;
    while (xcb_generic_event_t* event = xcb_poll_for_event(impl.connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == impl.xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            auto* e = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            ++impl.contents.changeCount;
            impl.contents.answered = false;
            impl.contents.carriesFiles = false;
            impl.contents.paths.clear();
            impl.ownerPresent = e->owner != XCB_WINDOW_NONE;
            impl.ownerTime = e->selection_timestamp;
            // A drag this application started is not looked into: it counts as a new drag that
            // carries nothing, and its data is never asked for.
            impl.asked = impl.ownOwner(e->owner);
            impl.contents.own = impl.asked;
            Q_EMIT ownerChanged(impl.contents.changeCount);
            if (impl.ownerPresent && impl.interested && !impl.asked)
                convert();
        } else if (type == XCB_SELECTION_NOTIFY) {
            auto* e = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            // An answer asked of an owner that has since been replaced is not this drag's.
            if (e->selection == impl.selection && e->requestor == impl.requestor &&
                impl.askedFor == impl.contents.changeCount && !impl.contents.answered) {
                QByteArray data;
                if (e->property != XCB_ATOM_NONE) {
                    xcb_get_property_reply_t* reply = xcb_get_property_reply(
                        impl.connection,
                        xcb_get_property(impl.connection, 1, impl.requestor, e->property,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                        nullptr);
                    if (reply) {
                        data = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                          xcb_get_property_value_length(reply));
                        free(reply);
                    }
                }
                impl.contents.answered = true;
                impl.contents.paths = existingPathsOfUriList(data);
                impl.contents.carriesFiles = !impl.contents.paths.isEmpty();
                Q_EMIT classified(impl.contents);
            }
        } else if (type == XCB_GE_GENERIC) {
            auto* e = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (e->extension == impl.xinputOpcode &&
                e->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
                auto* raw = reinterpret_cast<xcb_input_raw_button_release_event_t*>(event);
                if (raw->detail == 1)
                    Q_EMIT released();
            }
        }
        free(event);
    }
}

} // namespace sv

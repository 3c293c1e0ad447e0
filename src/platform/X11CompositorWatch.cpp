#include "platform/X11CompositorWatch.h"

#include "platform/Log.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace sv {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

void logState(bool running) {
    SV_LOG_INFO(running ? QStringLiteral("A compositor runs: windows are drawn see-through")
                        : QStringLiteral("No compositor runs: windows are drawn opaque"));
}

} // namespace

struct X11CompositorWatch::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    uint8_t xfixesEvent = 0;
    bool running = false;
    std::unique_ptr<QSocketNotifier> notifier;
};

X11CompositorWatch::X11CompositorWatch()
    : m_impl(std::make_unique<Impl>()) {}

X11CompositorWatch::~X11CompositorWatch() {
    m_impl->notifier.reset();
    if (m_impl->connection)
        xcb_disconnect(m_impl->connection);
}

X11CompositorWatch* X11CompositorWatch::shared() {
    static const std::unique_ptr<X11CompositorWatch> watch = open();
    return watch.get();
}

std::unique_ptr<X11CompositorWatch> X11CompositorWatch::open(const QByteArray& display) {
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* c =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    xcb_prefetch_extension_data(c, &xcb_xfixes_id);
    const QByteArray name = QByteArray("_NET_WM_CM_S") + QByteArray::number(screenNumber);
    const auto atomCookie = xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData());
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const bool watchable = fixes && fixes->present;
    if (watchable)
        free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    auto atom = reply(xcb_intern_atom_reply(c, atomCookie, nullptr));

    std::unique_ptr<X11CompositorWatch> watch(new X11CompositorWatch());
    Impl& impl = *watch->m_impl;
    impl.connection = c;
    impl.selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (watchable && impl.selection != XCB_ATOM_NONE) {
        impl.xfixesEvent = fixes->first_event;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        // An unmapped window of our own hears of the selection's owners.
        const xcb_window_t listener = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, listener, it.data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(
            c, listener, impl.selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c);
        impl.notifier =
            std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        X11CompositorWatch* self = watch.get();
        QObject::connect(impl.notifier.get(), &QSocketNotifier::activated, self,
                         [self] { self->dispatch(); });
    } else {
        SV_LOG_INFO(QStringLiteral("The X display has no XFixes: a compositor starting or "
                                   "stopping later is not seen"));
    }
    // Asked after the watch is in place, so that no change falls between the two.
    if (impl.selection != XCB_ATOM_NONE) {
        auto owner = reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, impl.selection), nullptr));
        impl.running = owner && owner->owner != XCB_WINDOW_NONE;
    }
    logState(impl.running);
    return watch;
}

bool X11CompositorWatch::running() const {
    return m_impl->running;
}

bool X11CompositorWatch::hasAlphaChannel(quint32 window) const {
    auto geometry = reply(xcb_get_geometry_reply(
        m_impl->connection, xcb_get_geometry(m_impl->connection, window), nullptr));
    return geometry && geometry->depth == 32;
}

void X11CompositorWatch::dispatch() {
    const bool before = m_impl->running;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_impl->connection)) {
        if ((event->response_type & 0x7f) == m_impl->xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            m_impl->running = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                              notify->owner != XCB_WINDOW_NONE;
        }
        free(event);
    }
    if (xcb_connection_has_error(m_impl->connection)) {
        // The display went away: nothing more will be heard.
        m_impl->notifier->setEnabled(false);
        return;
    }
    if (m_impl->running != before) {
        logState(m_impl->running);
        Q_EMIT runningChanged(m_impl->running);
    }
}

} // namespace sv

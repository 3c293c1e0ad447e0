#include "platform/X11ScreenGrab.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace sv::x11 {

namespace {

template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

Error grabError(const QString& message) {
    return makeError(QStringLiteral("net.lumeno.Skyvessel.ScreenCapture"), 3, message);
}

xcb_screen_t* rootScreen(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int bitsPerPixel(xcb_connection_t* c, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    return 0;
}

// The server's pixels as an image without copying them: `data` stays alive until the image and
// every copy of it are gone, then `release` frees it.
QImage wrapPixels(uchar* data, int width, int height, QImageCleanupFunction release,
                  void* releaseInfo) {
    return QImage(data, width, height, qsizetype(width) * 4, QImage::Format_RGB32, release,
                  releaseInfo);
}

void detachSegment(void* address) {
    shmdt(address);
}

void freeReply(void* reply) {
    std::free(reply);
}

// Through MIT-SHM: the server writes the pixels into a segment we map. A null image when the
// server refuses (another host, a limit), so that the caller falls back to the connection.
QImage grabShared(xcb_connection_t* c, xcb_window_t root, const QRect& area) {
    const size_t size = size_t(area.width()) * size_t(area.height()) * 4;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return {};
    void* address = shmat(id, nullptr, 0);
    // Marked for removal at once: it disappears with the last detach, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1))
        return {};
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    // Not read-only: the server writes the image into it.
    std::unique_ptr<xcb_generic_error_t, FreeDeleter<xcb_generic_error_t>> attachError(
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<uint32_t>(id), 0)));
    if (attachError) {
        shmdt(address);
        return {};
    }
    Reply<xcb_shm_get_image_reply_t> r(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, root, static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                          static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()),
                          ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        nullptr));
    xcb_shm_detach(c, segment);
    xcb_flush(c);
    if (!r) {
        shmdt(address);
        return {};
    }
    return wrapPixels(static_cast<uchar*>(address), area.width(), area.height(), detachSegment,
                      address);
}

} // namespace

bool hasSharedMemory(xcb_connection_t* c) {
    if (qEnvironmentVariableIsSet("SV_CAPTURE_NO_SHM"))
        return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (!ext || !ext->present)
        return false;
    Reply<xcb_shm_query_version_reply_t> v(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    return v != nullptr;
}

Result<QImage> grab(xcb_connection_t* c, const QRect& wanted, bool* sharedMemory) {
    if (sharedMemory)
        *sharedMemory = false;
    xcb_screen_t* screen = rootScreen(c);
    if (!screen)
        return grabError(QStringLiteral("The X display has no screen."));
    const QRect area =
        wanted.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (area.isEmpty())
        return grabError(QStringLiteral("The area to capture lies outside the screen."));
    if ((screen->root_depth != 24 && screen->root_depth != 32) ||
        bitsPerPixel(c, screen->root_depth) != 32 ||
        xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return grabError(QStringLiteral("The screen's pixel format (depth %1) cannot be read.")
                             .arg(screen->root_depth));
    if (hasSharedMemory(c)) {
        QImage image = grabShared(c, screen->root, area);
        if (!image.isNull()) {
            if (sharedMemory)
                *sharedMemory = true;
            return image;
        }
    }
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u),
        nullptr);
    const size_t size = size_t(area.width()) * size_t(area.height()) * 4;
    if (!r || size_t(xcb_get_image_data_length(r)) < size) {
        std::free(r);
        return grabError(QStringLiteral("The X server did not hand over the screen's pixels."));
    }
    // 32 bits a pixel pad every row to a whole number of words: the rows lie back to back.
    return wrapPixels(xcb_get_image_data(r), area.width(), area.height(), freeReply, r);
}

Result<QImage> grabRoot(xcb_connection_t* c) {
    xcb_screen_t* screen = rootScreen(c);
    if (!screen)
        return grabError(QStringLiteral("The X display has no screen."));
    return grab(c, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
}

QList<Monitor> monitors(xcb_connection_t* c) {
    QList<Monitor> out;
    xcb_screen_t* screen = rootScreen(c);
    if (!screen)
        return out;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (ext && ext->present) {
        Reply<xcb_randr_get_monitors_reply_t> r(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr));
        if (r) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                Monitor m;
                m.geometry = QRect(it.data->x, it.data->y, it.data->width, it.data->height);
                Reply<xcb_get_atom_name_reply_t> name(
                    xcb_get_atom_name_reply(c, xcb_get_atom_name(c, it.data->name), nullptr));
                if (name)
                    m.name = QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                                 xcb_get_atom_name_name_length(name.get()));
                out << m;
            }
        }
    }
    if (out.isEmpty())
        out << Monitor{QString(), QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)};
    return out;
}

QPoint pointer(xcb_connection_t* c) {
    xcb_screen_t* screen = rootScreen(c);
    Reply<xcb_query_pointer_reply_t> r(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    return r ? QPoint(r->root_x, r->root_y) : QPoint();
}

QList<QRect> windowFramesTopFirst(xcb_connection_t* c, quint32 skipWindow) {
    QList<QRect> out;
    xcb_screen_t* screen = rootScreen(c);
    if (!screen)
        return out;
    std::vector<xcb_window_t> windows; // bottom first
    bool managed = false;
    const xcb_atom_t stacking = atom(c, "_NET_CLIENT_LIST_STACKING");
    if (stacking != XCB_ATOM_NONE) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, stacking, XCB_ATOM_WINDOW, 0, 65536), nullptr));
        if (r && r->format == 32 && r->type == XCB_ATOM_WINDOW) {
            auto* ids = static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
            windows.assign(ids, ids + xcb_get_property_value_length(r.get()) / 4);
            managed = true;
        }
    }
    if (!managed) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr));
        if (tree) {
            xcb_window_t* ids = xcb_query_tree_children(tree.get());
            windows.assign(ids, ids + xcb_query_tree_children_length(tree.get()));
        }
    }
    const xcb_atom_t extentsAtom = atom(c, "_NET_FRAME_EXTENTS");
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const xcb_window_t w = *it;
        if (w == skipWindow)
            continue;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (!managed && attributes->override_redirect)
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, w, screen->root, 0, 0), nullptr));
        if (!geometry || !origin)
            continue;
        QRect frame(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        if (extentsAtom != XCB_ATOM_NONE) {
            Reply<xcb_get_property_reply_t> e(xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
            if (e && e->format == 32 && xcb_get_property_value_length(e.get()) == 16) {
                auto* v = static_cast<const uint32_t*>(xcb_get_property_value(e.get()));
                frame.adjust(-int(v[0]), -int(v[2]), int(v[1]), int(v[3]));
            }
        }
        out << frame;
    }
    return out;
}

void setWindowClass(xcb_connection_t* c, quint32 window, const QByteArray& instance,
                    const QByteArray& className) {
    const QByteArray value = instance + '\0' + className + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(c);
}

} // namespace sv::x11

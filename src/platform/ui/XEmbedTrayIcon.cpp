#include "platform/ui/XEmbedTrayIcon.h"

#include "platform/Log.h"
#include "platform/SystemTrayHosts.h"

#include <QAbstractNativeEventFilter>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace sv {

namespace {

// The tray protocol's opcode and XEmbed's flag for a client that wants to be shown.
constexpr uint32_t kRequestDock = 0;
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedMapped = 1;
// The size trays start an icon with before they give it theirs.
constexpr int kStartSize = 22;

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen of $DISPLAY (":0.1" is screen 1), as the tray's selection is named after it.
int screenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int n = display.mid(dot + 1).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = screenNumber(); i > 0 && it.rem; --i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_atom_t traySelection(xcb_connection_t* c) {
    return atom(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber()));
}

xcb_window_t trayOwner(xcb_connection_t* c) {
    const xcb_atom_t selection = traySelection(c);
    if (selection == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

// WM_NORMAL_HINTS with a minimum and base size (ICCCM's WM_SIZE_HINTS: 18 values).
void writeSizeHints(xcb_connection_t* c, xcb_window_t window, QSize size) {
    constexpr uint32_t kMinSize = 1u << 4;
    constexpr uint32_t kBaseSize = 1u << 8;
    uint32_t hints[18] = {};
    hints[0] = kMinSize | kBaseSize;
    hints[5] = uint32_t(size.width());
    hints[6] = uint32_t(size.height());
    hints[15] = uint32_t(size.width());
    hints[16] = uint32_t(size.height());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

bool carriesDrop(const QMimeData* data) {
    return data && (data->hasUrls() || data->hasText() || data->hasImage());
}

} // namespace

// Watches Qt's own connection for the tray taking the window, giving it back, and a new tray
// announcing itself.
class XEmbedTrayIcon::NativeWatch final : public QAbstractNativeEventFilter {
public:
    explicit NativeWatch(XEmbedTrayIcon& icon)
        : m_icon(icon) {
        xcb_connection_t* c = connection();
        m_root = rootWindow(c);
        m_manager = atom(c, "MANAGER");
        m_selection = traySelection(c);
        // The MANAGER message is sent to the root with StructureNotify: select it beside
        // whatever the connection already listens to there.
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr);
        if (attributes) {
            const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            if (mask != attributes->your_event_mask)
                xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
            std::free(attributes);
        }
        qGuiApp->installNativeEventFilter(this);
    }
    ~NativeWatch() override {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != systemtray::kXcbNativeEventType)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->window == xcb_window_t(m_icon.winId()))
                m_icon.setDocked(reparent->parent != m_root);
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->window == m_root && client->type == m_manager && client->format == 32 &&
                client->data.data32[1] == m_selection)
                m_icon.trayAnnounced();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    XEmbedTrayIcon& m_icon;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

bool XEmbedTrayIcon::wanted() {
    return trayPresent() && !systemtray::statusNotifierWatcherPresent();
}

bool XEmbedTrayIcon::trayPresent() {
    xcb_connection_t* c = connection();
    return c && trayOwner(c) != XCB_WINDOW_NONE;
}

bool XEmbedTrayIcon::dropLandsOn(QSize size, QPoint pos) {
    return QRect(QPoint(0, 0), size)
        .adjusted(-kDropMargin, -kDropMargin, kDropMargin, kDropMargin)
        .contains(pos);
}

XEmbedTrayIcon::XEmbedTrayIcon(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {
    setObjectName(QStringLiteral("xembedTrayIcon"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAcceptDrops(true);
    // Until a tray gives it its place, the window waits out of sight.
    setGeometry(0, 0, kStartSize, kStartSize);
    // Trays size an icon from its size hints: without them it gets a sliver.
    setMinimumSize(kStartSize, kStartSize);
    if (connection()) {
        winId();
        m_watch = std::make_unique<NativeWatch>(*this);
    }
}

XEmbedTrayIcon::~XEmbedTrayIcon() = default;

void XEmbedTrayIcon::setIcon(const QIcon& icon) {
    m_icon = icon;
    update();
}

bool XEmbedTrayIcon::dock() {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_window_t owner = trayOwner(c);
    if (owner == XCB_WINDOW_NONE)
        return false;
    const auto window = xcb_window_t(winId());
    // The tray maps the window once it has it (mapped by us first, it would stand on the root
    // for a moment, and some trays then size it wrongly); it sizes the icon from these hints.
    const xcb_atom_t info = atom(c, "_XEMBED_INFO");
    const uint32_t flags[] = {kXEmbedVersion, kXEmbedMapped};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, info, info, 32, 2, flags);
    // In the server's pixels, as Qt writes them itself when it shows the window.
    const qreal ratio = devicePixelRatioF();
    writeSizeHints(c, window, QSize(qCeil(minimumWidth() * ratio), qCeil(minimumHeight() * ratio)));

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = owner;
    request.type = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = kRequestDock;
    request.data.data32[2] = window;
    xcb_send_event(c, 0, owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    return true;
}

QRect XEmbedTrayIcon::globalGeometry() const {
    if (!m_docked)
        return {};
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void XEmbedTrayIcon::setDocked(bool docked) {
    if (docked == m_docked)
        return;
    m_docked = docked;
    if (docked) {
        // Qt learns that the window is shown; the tray has mapped it.
        show();
    } else {
        // The tray went away and the server handed the window back to the root: no stray
        // square on the desktop.
        SV_LOG_INFO(QStringLiteral("The system tray gave the icon back"));
        hide();
    }
    Q_EMIT dockedChanged(docked);
}

void XEmbedTrayIcon::trayAnnounced() {
    if (!m_docked) {
        SV_LOG_INFO(QStringLiteral("A system tray appeared: docking the icon"));
        dock();
    }
}

void XEmbedTrayIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int side = qMin(width(), height());
    if (m_icon.isNull() || side <= 0)
        return;
    // A little air around the drawing, as the tray's other icons have.
    const int drawn = qMax(1, side - side / 8);
    const QRect place((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    m_icon.paint(&painter, place);
}

void XEmbedTrayIcon::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftPressed();
    else if (event->button() == Qt::RightButton)
        Q_EMIT menuRequested();
    event->accept();
}

void XEmbedTrayIcon::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void XEmbedTrayIcon::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesDrop(event->mimeData()) && dropLandsOn(size(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void XEmbedTrayIcon::dropEvent(QDropEvent* event) {
    // The keys as they are held now: the drag's own record of them may be older.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    Q_EMIT dropped(event->mimeData(), modifiers, dropLandsOn(size(), event->position().toPoint()));
    event->acceptProposedAction();
}

} // namespace sv

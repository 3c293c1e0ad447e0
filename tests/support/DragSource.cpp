// A drag source for desktop tests: a small window that starts a drag as soon as a button is
// pressed in it, carrying either files (`text/uri-list`, in the order given) or one text. The
// test presses the button over the window, moves the pointer to the drop target and releases it
// there (xdotool); the program then prints how the drag ended and exits 15 s later (the target
// reads the data from it after the drop).
//
//   sv-drag-source --files PATH... | --text TEXT
//
// It prints "ready X Y" (the window's middle on the screen) once it is shown, "status accept" or
// "status refuse" for every answer of a drop target to where the drag is now (XdndStatus), so a
// test lets go only once the target has said it takes the drop, "dropped copy|move|link|none"
// when the drag ends, and "request TARGET from WINDOW pid PID" for every selection request it is
// sent (before Qt serves it): the target's name, the requesting window in hex and the
// _NET_WM_PID of that window ("pid ?" when it has none), so a test can tell which process asked
// for what.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

class RequestLog final : public QAbstractNativeEventFilter {
public:
    explicit RequestLog(xcb_connection_t* c)
        : m_c(c) {
        m_pidAtom = atom("_NET_WM_PID");
        m_statusAtom = atom("XdndStatus");
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (m->type == m_statusAtom && m_statusAtom != XCB_ATOM_NONE) {
                // data32[1] bit 0: the target accepts the drop here.
                std::printf("status %s\n", (m->data.data32[1] & 1) ? "accept" : "refuse");
                std::fflush(stdout);
            }
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        auto* e = reinterpret_cast<xcb_selection_request_event_t*>(event);
        QByteArray target = "?";
        if (xcb_get_atom_name_reply_t* name =
                xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, e->target), nullptr)) {
            target = QByteArray(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
            std::free(name);
        }
        QByteArray pid = "?";
        if (xcb_get_property_reply_t* p = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, e->requestor, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr)) {
            if (p->format == 32 && xcb_get_property_value_length(p) == 4)
                pid = QByteArray::number(*static_cast<const uint32_t*>(xcb_get_property_value(p)));
            std::free(p);
        }
        std::printf("request %s from 0x%x pid %s\n", target.constData(), unsigned(e->requestor),
                    pid.constData());
        std::fflush(stdout);
        return false; // Qt serves it as usual
    }

private:
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    xcb_connection_t* m_c;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    xcb_atom_t m_statusAtom = XCB_ATOM_NONE;
};

class Source : public QWidget {
public:
    explicit Source(QMimeData* (*make)(const QStringList&), QStringList values)
        : m_make(make)
        , m_values(std::move(values)) {
        setWindowTitle(QStringLiteral("sv-drag-source"));
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        setGeometry(100, 300, 160, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x33, 0x66, 0x99));
    }
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(200, this, [this] {
            const QPoint middle = mapToGlobal(rect().center());
            std::printf("ready %d %d\n", middle.x(), middle.y());
            std::fflush(stdout);
        });
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || m_started)
            return;
        m_started = true;
        auto* drag = new QDrag(this);
        drag->setMimeData(m_make(m_values));
        const Qt::DropAction action =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char* name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "none";
        std::printf("dropped %s\n", name);
        std::fflush(stdout);
        // The drag returns as the drop is sent; the target reads the data after that, from
        // this process: stay a while to hand it over.
        QTimer::singleShot(15000, qApp, [] { QCoreApplication::exit(0); });
    }

private:
    QMimeData* (*m_make)(const QStringList&);
    QStringList m_values;
    bool m_started = false;
};

QMimeData* files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

QMimeData* text(const QStringList& values) {
    auto* data = new QMimeData;
    data->setText(values.value(0));
    return data;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2 ||
        (args.first() != QLatin1String("--files") && args.first() != QLatin1String("--text"))) {
        std::fprintf(stderr, "usage: sv-drag-source --files PATH... | --text TEXT\n");
        return 2;
    }
    const bool isFiles = args.takeFirst() == QLatin1String("--files");
    std::unique_ptr<RequestLog> requests;
    if (auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        requests = std::make_unique<RequestLog>(x11->connection());
        app.installNativeEventFilter(requests.get());
    }
    Source source(isFiles ? files : text, args);
    source.show();
    // A drag that never starts does not keep the test waiting for ever.
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}

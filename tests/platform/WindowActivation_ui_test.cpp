// A window raised for another start's request carries that start's startup ID, is activated
// with its time stamp, and ends its startup sequence; a token nobody uses still ends it.
#include "TestEnvironment.h"

#include "platform/StartupNotification.h"
#include "platform/ui/WindowActivation.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace sv;

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// Listens, on a connection of its own, for the startup-notification messages sent to the root.
class StartupListener {
public:
    StartupListener() : m_c(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_root = screen->root;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_begin = atom(m_c, "_NET_STARTUP_INFO_BEGIN");
        m_more = atom(m_c, "_NET_STARTUP_INFO");
        xcb_flush(m_c);
    }
    ~StartupListener() { xcb_disconnect(m_c); }

    // The messages that arrived so far, each whole.
    QList<QByteArray> messages() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == m_begin || message->type == m_more) {
                    QByteArray& text = m_partial[message->window];
                    if (message->type == m_begin)
                        text.clear();
                    const QByteArray piece(reinterpret_cast<const char*>(message->data.data8), 20);
                    const qsizetype end = piece.indexOf('\0');
                    text += piece.left(end < 0 ? 20 : end);
                    if (end >= 0)
                        m_done << m_partial.take(message->window);
                }
            }
            std::free(event);
        }
        return m_done;
    }
    QString property(quint32 window, const char* name) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, atom(m_c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        QString value;
        if (r)
            value = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return value;
    }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
    xcb_atom_t m_begin = 0, m_more = 0;
    QHash<xcb_window_t, QByteArray> m_partial;
    QList<QByteArray> m_done;
};

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

TEST(WindowActivation, TheWindowRaisedForARequestCarriesItsStartupIdAndEndsTheSequence) {
    if (!onX11())
        GTEST_SKIP() << "needs an X display";
    StartupListener listener;
    windowactivation::setPending(QStringLiteral("sv-test/\"quoted\"_TIME4242"), {});
    ASSERT_TRUE(windowactivation::hasPending());
    QWidget window;
    window.setObjectName(QStringLiteral("about"));
    windowactivation::prepare(&window);
    window.show();
    windowactivation::activate(&window);
    EXPECT_EQ(listener.property(quint32(window.winId()), "_NET_STARTUP_ID"), QStringLiteral("sv-test/\"quoted\"_TIME4242"));
    ASSERT_TRUE(test::waitUntil([&] { return !listener.messages().isEmpty(); }, 15000));
    EXPECT_EQ(listener.messages().first(), QByteArray(R"(remove: ID="sv-test/\"quoted\"_TIME4242")"));
    EXPECT_FALSE(windowactivation::hasPending()) << "used up";

    // The next window, raised for no request, gets nothing.
    QWidget other;
    other.show();
    windowactivation::activate(&other);
    EXPECT_TRUE(listener.property(quint32(other.winId()), "_NET_STARTUP_ID").isEmpty());
}

TEST(WindowActivation, ATokenNoWindowUsesStillEndsItsSequence) {
    if (!onX11())
        GTEST_SKIP() << "needs an X display";
    StartupListener listener;
    windowactivation::setPending(QStringLiteral("unused_TIME7"), {});
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto all = listener.messages();
            return all.contains(QByteArray(R"(remove: ID="unused_TIME7")"));
        },
        15000));
    EXPECT_FALSE(windowactivation::hasPending());
}

TEST(WindowActivation, TheTimeStampComesFromTheStartupId) {
    EXPECT_EQ(startupnotification::timestampOf(QStringLiteral("gnome-shell/skyvessel/2-0-host_TIME123456")), 123456ul);
    EXPECT_EQ(startupnotification::timestampOf(QStringLiteral("no-time")), 0ul);
    EXPECT_EQ(startupnotification::timestampOf(QStringLiteral("x_TIME12y")), 0ul);
    EXPECT_EQ(startupnotification::removeMessage(QStringLiteral(R"(a"b\c)")), QByteArray(R"(remove: ID="a\"b\\c")"));
}

} // namespace

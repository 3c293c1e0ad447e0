// Whether the network is down, as NetworkManager says: only a state without any connection
// counts as down; no answer, a late one, an error or a strange value leave the transfer to be
// tried. A NetworkManager of our own answers on the session bus.
#include "platform/NetworkReachability.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");

// Answers Properties.Get for NetworkManager's State with `state` (nothing: an error; a string
// when `text`), on its own connection and thread; with `silent` it answers none.
class FakeNetworkManager : public QDBusVirtualObject {
public:
    FakeNetworkManager(QVariant state, bool silent)
        : m_state(std::move(state))
        , m_silent(silent) {}
    bool start() {
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, QStringLiteral("fake-network-manager")));
        if (!m_connection->isConnected())
            return false;
        moveToThread(&m_thread);
        m_thread.start();
        return m_connection->registerVirtualObject(kPath, this) &&
               m_connection->registerService(kService);
    }
    ~FakeNetworkManager() override {
        if (m_connection) {
            m_connection->unregisterService(kService);
            m_connection->unregisterObject(kPath);
        }
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-network-manager"));
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
            message.member() != QLatin1String("Get") || message.arguments().size() != 2)
            return false;
        if (m_silent)
            return true;
        if (message.arguments().at(0).toString() != kService ||
            message.arguments().at(1).toString() != QLatin1String("State") || !m_state.isValid()) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                QStringLiteral("no such property")));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_state))));
        return true;
    }

private:
    QVariant m_state;
    bool m_silent;
    std::unique_ptr<QDBusConnection> m_connection;
    QThread m_thread;
};

} // namespace

TEST(NetworkReachability, OnlyAStateWithoutAnyConnectionIsDown) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    struct Case {
        const char* name;
        QVariant state;
        bool silent;
        bool reachable;
    };
    const Case cases[] = {
        {"connected", QVariant(uint(70)), false, true},
        {"connected to the site only", QVariant(uint(60)), false, true},
        {"connecting", QVariant(uint(40)), false, true},
        {"disconnecting", QVariant(uint(30)), false, false},
        {"disconnected", QVariant(uint(20)), false, false},
        {"asleep", QVariant(uint(10)), false, false},
        {"unknown", QVariant(uint(0)), false, true},
        {"an error", QVariant(), false, true},
        {"not a number", QVariant(QStringLiteral("down")), false, true},
        {"no answer in time", QVariant(uint(20)), true, true},
    };
    for (const Case& c : cases) {
        FakeNetworkManager manager(c.state, c.silent);
        ASSERT_TRUE(manager.start()) << c.name;
        EXPECT_EQ(network::networkManagerSaysReachable(QDBusConnection::sessionBus(), 300),
                  c.reachable)
            << c.name;
    }
    // Without NetworkManager on the bus, and without a bus.
    EXPECT_TRUE(network::networkManagerSaysReachable(QDBusConnection::sessionBus(), 300));
    EXPECT_TRUE(network::networkManagerSaysReachable(
        QDBusConnection(QStringLiteral("not connected")), 300));
}

// The computer's name for the sync folder: hostnamed's pretty name when it gives one, the host
// name when it gives none, is not there, or does not answer in time. A hostnamed of our own
// answers on the session bus.
#include "platform/ComputerName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSysInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {

const QString kService = QStringLiteral("org.freedesktop.hostname1");
const QString kPath = QStringLiteral("/org/freedesktop/hostname1");

// Answers org.freedesktop.DBus.Properties.Get for hostname1's PrettyHostname, on its own
// connection and thread; with `silent` it takes every call and answers none.
class FakeHostnamed : public QDBusVirtualObject {
public:
    FakeHostnamed(QString pretty, bool silent)
        : m_pretty(std::move(pretty))
        , m_silent(silent) {}
    bool start() {
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, QStringLiteral("fake-hostnamed")));
        if (!m_connection->isConnected())
            return false;
        moveToThread(&m_thread);
        m_thread.start();
        return m_connection->registerVirtualObject(kPath, this) &&
               m_connection->registerService(kService);
    }
    ~FakeHostnamed() override {
        if (m_connection) {
            m_connection->unregisterService(kService);
            m_connection->unregisterObject(kPath);
        }
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-hostnamed"));
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
            message.member() != QLatin1String("Get") || message.arguments().size() != 2)
            return false;
        ++m_calls;
        if (m_silent)
            return true;
        if (message.arguments().at(0).toString() != kService ||
            message.arguments().at(1).toString() != QLatin1String("PrettyHostname")) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                QStringLiteral("no such property")));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_pretty))));
        return true;
    }
    int calls() const { return m_calls; }

private:
    QString m_pretty;
    bool m_silent;
    std::unique_ptr<QDBusConnection> m_connection;
    QThread m_thread;
    std::atomic<int> m_calls{0};
};

} // namespace

TEST(ComputerName, ThePrettyNameOfHostnamedElseTheHostName) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    const QString host = QSysInfo::machineHostName();
    struct Case {
        const char* name;
        QString pretty;
        bool silent;
        QString expected;
    };
    const Case cases[] = {
        {"a pretty name", QStringLiteral("Anna’s Laptop"), false, QStringLiteral("Anna’s Laptop")},
        {"spaces around it", QStringLiteral("  Desk  "), false, QStringLiteral("Desk")},
        {"an empty pretty name", QString(), false, host},
        {"no answer in time", QStringLiteral("late"), true, host},
    };
    for (const Case& c : cases) {
        FakeHostnamed hostnamed(c.pretty, c.silent);
        ASSERT_TRUE(hostnamed.start()) << c.name;
        EXPECT_EQ(localizedComputerName(QDBusConnection::sessionBus(), 300), c.expected) << c.name;
        EXPECT_EQ(hostnamed.calls(), 1) << c.name;
    }
    // Without hostnamed on the bus, and without a bus.
    EXPECT_EQ(localizedComputerName(QDBusConnection::sessionBus(), 300), host);
    EXPECT_EQ(localizedComputerName(QDBusConnection(QStringLiteral("not connected")), 300), host);
}

// Whether a StatusNotifierItem watcher is on the session bus: a watcher of the test's own takes
// and gives up the name. Serial: the name is the desktop's one, and while the test holds it every
// tray icon made elsewhere would take it for a desktop tray.
#include "platform/SystemTrayHosts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kConnection = QStringLiteral("sv-test-status-notifier-watcher");

class StatusNotifierWatcher : public ::testing::Test {
protected:
    void SetUp() override {
        m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
        ASSERT_TRUE(m_connection.isConnected());
        if (m_connection.interface()->isServiceRegistered(kWatcher))
            GTEST_SKIP() << "a watcher of the desktop's own is on this bus";
    }
    void TearDown() override {
        m_connection.unregisterService(kWatcher);
        QDBusConnection::disconnectFromBus(kConnection);
    }
    QDBusConnection m_connection{QString()};
};

TEST_F(StatusNotifierWatcher, IsSeenWhileItHoldsItsNameAndNoLongerOnceItGivesItUp) {
    EXPECT_FALSE(systemtray::statusNotifierWatcherPresent());
    ASSERT_TRUE(m_connection.registerService(kWatcher));
    EXPECT_TRUE(systemtray::statusNotifierWatcherPresent());
    ASSERT_TRUE(m_connection.unregisterService(kWatcher));
    EXPECT_FALSE(systemtray::statusNotifierWatcherPresent());
}

} // namespace

#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "app/ShellTestSupport.h"
#include "app/entry/HotKeys.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "platform/ApplicationSecret.h"
#include "platform/Dispatch.h"
#include "platform/GlobalHotKeyMonitor.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ProcessRunner.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Presses keys on the test's X display the way a person would.
bool press(const QString& keys) {
    auto r = ProcessRunner::run({QStringLiteral("xdotool"),
                                 {QStringLiteral("key"), keys},
                                 {},
                                 {},
                                 {},
                                 std::chrono::milliseconds(10000)});
    return r && r->succeeded();
}

Shortcut ctrlAlt(char key) {
    return {Shortcut::keyCodeForKeysym(quint32(key)), Shortcut::kControl | Shortcut::kOption};
}

class HotKeysOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (ProcessRunner::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        auto monitor = X11HotKeyMonitor::open();
        if (!monitor)
            GTEST_SKIP() << "no X display";
        m_monitor = std::shared_ptr<GlobalHotKeyMonitor>(std::move(monitor));
        GlobalHotKeyMonitor::setShared(m_monitor);
        for (const QString& key : HotKeys::actionKeys())
            UserDefaults::standard().remove(key);
    }
    void TearDown() override { GlobalHotKeyMonitor::setShared(nullptr); }
    std::shared_ptr<GlobalHotKeyMonitor> m_monitor;
};

TEST_F(HotKeysOnX11, AGrabFiresWhateverTheLockKeysAndIsTheApplicationsAlone) {
    int fired = 0;
    ASSERT_TRUE(m_monitor->registerShortcut(ctrlAlt('u'), [&] { ++fired; }));
    ASSERT_TRUE(press("ctrl+alt+u"));
    ASSERT_TRUE(test::waitUntil([&] { return fired == 1; }));
    // With Num Lock on the same combination still arrives.
    ASSERT_TRUE(press("Num_Lock"));
    ASSERT_TRUE(press("ctrl+alt+u"));
    const bool withNumLock = test::waitUntil([&] { return fired == 2; });
    press("Num_Lock");
    EXPECT_TRUE(withNumLock);

    // Another client cannot take the combination.
    auto other = X11HotKeyMonitor::open();
    ASSERT_TRUE(other);
    Status taken = other->registerShortcut(ctrlAlt('u'), [] {});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().message, "The shortcut Ctrl+Alt+U is taken by another application.");

    m_monitor->unregisterShortcut(ctrlAlt('u'));
    EXPECT_TRUE(other->registerShortcut(ctrlAlt('u'), [] {})) << "given back";
}

TEST_F(HotKeysOnX11, ActionShortcutsFollowTheirSettings) {
    QStringList posted;
    ScopedObserver clipboard(notes::uploadClipboard,
                             [&](const Notification&) { posted << "clipboard"; });
    HotKeys::resetShortcutRegistration();
    for (const QString& key : {QStringLiteral("ctrl+alt+u"), QStringLiteral("ctrl+alt+j")})
        EXPECT_FALSE(m_monitor->isRegistered(ctrlAlt(key.back().toLatin1())))
            << "nothing recorded, nothing taken";

    // Recorded in the settings: works at once, and a new recording replaces the old one.
    UserDefaults::standard().setData(QStringLiteral("pasteboardUploadShortcut"),
                                     ctrlAlt('u').archive());
    ASSERT_TRUE(test::waitUntil([&] { return m_monitor->isRegistered(ctrlAlt('u')); }));
    ASSERT_TRUE(press("ctrl+alt+u"));
    ASSERT_TRUE(test::waitUntil([&] { return posted.size() == 1; }));
    UserDefaults::standard().setData(QStringLiteral("pasteboardUploadShortcut"),
                                     ctrlAlt('j').archive());
    ASSERT_TRUE(test::waitUntil([&] { return m_monitor->isRegistered(ctrlAlt('j')); }));
    EXPECT_FALSE(m_monitor->isRegistered(ctrlAlt('u')));
    HotKeys::resetShortcutRegistration();
    ASSERT_TRUE(press("ctrl+alt+j"));
    ASSERT_TRUE(test::waitUntil([&] { return posted.size() == 2; }));
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(posted.size(), 2) << "a second registration never doubles the action";
    UserDefaults::standard().remove(QStringLiteral("pasteboardUploadShortcut"));
    ASSERT_TRUE(test::waitUntil([&] { return !m_monitor->isRegistered(ctrlAlt('j')); }));
}

TEST_F(HotKeysOnX11, AConnectionsShortcutMakesItTheDefaultOnce) {
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    if (!SecureDefaults::standard().hasSecret())
        SecureDefaults::standard().setSecret(makeApplicationSecret());
    auto notifications = std::make_shared<test::PlaybackNotifications>();
    UserNotificationCenter::setCurrent(notifications);
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    store.saveConnections({});
    const QString first = *ConnectionEditor::standard().create({"sftp", "First", {}, {}});
    const QString second = *ConnectionEditor::standard().create({"ftp", "Second", {}, {}});
    store.setActiveConnection(first);
    // The second record also stands under a key that is not its own, and carries a damaged
    // shortcut.
    store.updateConnections([&](Dict& all, QString&) -> Status {
        Dict r = all.value(second).toMap();
        r.insert("shortcutData", ctrlAlt('2').archive());
        all.insert(second, r);
        Dict moved = all.take(first).toMap();
        moved.insert("shortcutData", QByteArray("not an archive"));
        all.insert("elsewhere", moved);
        return {};
    });
    HotKeys::registerConnectionShortcuts();
    EXPECT_TRUE(store.getConnections().contains(first)) << "stored under its own key as well";
    ASSERT_TRUE(m_monitor->isRegistered(ctrlAlt('2')));

    ASSERT_TRUE(press("ctrl+alt+2"));
    ASSERT_TRUE(test::waitUntil([&] { return store.activeConnectionKey() == second; }));
    ASSERT_TRUE(press("ctrl+alt+2"));
    test::waitUntil([] { return false; }, 400);
    ASSERT_EQ(notifications->requests.size(), 1);
    EXPECT_EQ(notifications->requests[0].title, "Default Connection Changed");
    EXPECT_EQ(notifications->requests[0].body, "Second is now the default connection.");

    HotKeys::unregisterShortcutForConnection(second);
    EXPECT_FALSE(m_monitor->isRegistered(ctrlAlt('2')));
    UserNotificationCenter::setCurrent(nullptr);
    Keyring::setShared(nullptr);
}

// Another process (svtool) deletes the connection while this one still holds its shortcut and
// its cached list of connections: the key press must not make the deleted record the default.
TEST_F(HotKeysOnX11, AShortcutOfAConnectionDeletedElsewhereChangesNothing) {
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    if (!SecureDefaults::standard().hasSecret())
        SecureDefaults::standard().setSecret(makeApplicationSecret());
    auto notifications = std::make_shared<test::PlaybackNotifications>();
    UserNotificationCenter::setCurrent(notifications);
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    store.saveConnections({});
    const QString kept = *ConnectionEditor::standard().create({"sftp", "Kept", {}, {}});
    const QString gone = *ConnectionEditor::standard().create({"ftp", "Gone", {}, {}});
    store.setActiveConnection(kept);
    ASSERT_TRUE(store.hasConnectionWithKey(gone)); // now in the cache

    // What the other process leaves in the stored file: the list without that record.
    Dict stored = SecureDefaults::standard().object(connkeys::connections).toMap();
    stored.remove(gone);
    ASSERT_TRUE(SecureDefaults::standard().setObject(connkeys::connections, stored).ok());

    HotKeys::connectionShortcutPressed(gone, QStringLiteral("Gone"));
    EXPECT_EQ(store.activeConnectionKey(), kept);
    EXPECT_TRUE(notifications->requests.isEmpty());
    EXPECT_FALSE(store.hasConnectionWithKey(gone));

    // A connection that still exists is still made the default.
    const QString other = *ConnectionEditor::standard().create({"sftp", "Other", {}, {}});
    HotKeys::connectionShortcutPressed(other, QStringLiteral("Other"));
    EXPECT_EQ(store.activeConnectionKey(), other);

    UserNotificationCenter::setCurrent(nullptr);
    dispatch::waitForGlobalQueues();
    Keyring::setShared(nullptr);
}

TEST_F(HotKeysOnX11, ADeletedConnectionsShortcutDoesNothing) {
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    if (!SecureDefaults::standard().hasSecret())
        SecureDefaults::standard().setSecret(makeApplicationSecret());
    auto notifications = std::make_shared<test::PlaybackNotifications>();
    UserNotificationCenter::setCurrent(notifications);
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    // The hooks the application installs for the list.
    connectionlisthooks::install({[](const QString& key) { HotKeys::unregisterShortcutForConnection(key); },
                                  [] { HotKeys::registerConnectionShortcuts(); },
                                  {},
                                  {},
                                  {},
                                  {}});
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    store.saveConnections({});
    const QString first = *ConnectionEditor::standard().create({"sftp", "Kept", {}, {}});
    const QString second = *ConnectionEditor::standard().create({"ftp", "Deleted", {}, {}});
    store.setActiveConnection(first);
    {
        SettingsConnectionsViewController page;
        ASSERT_TRUE(page.storeShortcut(second, ctrlAlt('3')));
        ASSERT_TRUE(m_monitor->isRegistered(ctrlAlt('3')));
        alerts->answers = {1}; // "Delete"
        page.deleteConnection(1);
        ASSERT_TRUE(test::waitUntil([&] { return !store.hasConnectionWithKey(second); }));
    }
    EXPECT_FALSE(m_monitor->isRegistered(ctrlAlt('3')));
    ASSERT_TRUE(press("ctrl+alt+3"));
    test::waitUntil([] { return false; }, 400);
    EXPECT_EQ(store.activeConnectionKey(), first);
    EXPECT_TRUE(notifications->requests.isEmpty());

    connectionlisthooks::install({});
    AlertService::setShared(nullptr);
    UserNotificationCenter::setCurrent(nullptr);
    dispatch::waitForGlobalQueues();
    Keyring::setShared(nullptr);
}

} // namespace

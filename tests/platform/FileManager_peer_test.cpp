// Revealing a file in the desktop's file manager: the call a file manager on the session bus
// receives, and a session without one.

#include "TestEnvironment.h"
#include "fakes/FakeFileManager.h"
#include "platform/FileManager.h"

#include <QCoreApplication>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;
using namespace sv::test;

TEST(FileManager, ShowsTheFileSelectedAndSaysWhetherAFileManagerAnswered) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run inside dbus-run-session)";
    const QString file = writeFile(QStringLiteral("docs/My Report.pdf"), "%PDF");

    std::optional<bool> shown;
    filemanager::revealFile(file, [&shown](bool ok) { shown = ok; });
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }, 20000));
    EXPECT_FALSE(*shown) << "no file manager on this bus";

    FakeFileManager manager;
    ASSERT_TRUE(manager.start());
    shown.reset();
    filemanager::revealFile(file, [&shown](bool ok) { shown = ok; });
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }, 20000));
    EXPECT_TRUE(*shown);
    ASSERT_EQ(manager.items().size(), 1);
    EXPECT_EQ(manager.items().first(), QStringList{QUrl::fromLocalFile(file).toString()});
}

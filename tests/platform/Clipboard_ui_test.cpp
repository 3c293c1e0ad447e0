#include "ClipboardContract.h"
#include "TestEnvironment.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <atomic>
#include <thread>

using namespace sv;

TEST(QtClipboard, KeepsTheClipboardContract) {
    QtClipboard clipboard;
    test::checkClipboardContract(clipboard);
}

TEST(QtClipboard, IsTheSharedClipboardAndWritesTheSystemOne) {
    ASSERT_NE(dynamic_cast<QtClipboard*>(Clipboard::shared().get()), nullptr);
    Clipboard::shared()->setText(QStringLiteral("through the system"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("through the system"));
    QGuiApplication::clipboard()->setText(QStringLiteral("from Qt"));
    EXPECT_EQ(Clipboard::shared()->text(), QStringLiteral("from Qt"));
}

TEST(QtClipboard, CallsFromAnotherThreadHopToTheMainThread) {
    QtClipboard clipboard;
    clipboard.clear();
    std::atomic<bool> done{false};
    QString readBack;
    QByteArray dataBack;
    std::thread worker([&] {
        clipboard.setText(QStringLiteral("worker text"));
        clipboard.setData(QStringLiteral("application/x-sv-test"), "bytes");
        // Reads wait for the main thread, which is running its loop below; they see the
        // changes posted before them.
        readBack = clipboard.text();
        dataBack = clipboard.data(QStringLiteral("application/x-sv-test"));
        done = true;
    });
    const bool finished = test::waitUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(readBack, QStringLiteral("worker text"));
    EXPECT_EQ(dataBack, QByteArray("bytes"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("worker text"));
}

// Keys watched on the whole X display: a press reaches its watchers and still the window that
// has the focus, the raw key presses are selected only while someone watches, and a key that
// is not on the keyboard gives no watcher.
#include "TestEnvironment.h"
#include "platform/ProcessRunner.h"
#include "platform/X11KeyWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace sv;

namespace {

bool press(const QString& keys) {
    auto r = ProcessRunner::run({QStringLiteral("xdotool"),
                                 {QStringLiteral("key"), keys},
                                 {},
                                 {},
                                 {},
                                 std::chrono::milliseconds(10000)});
    return r && r->succeeded();
}

class X11KeyWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        if (ProcessRunner::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        m_watch = X11KeyWatch::open();
        ASSERT_TRUE(m_watch) << "Xvfb speaks XInput 2";
    }
    std::unique_ptr<X11KeyWatch> m_watch;
};

TEST_F(X11KeyWatchTest, APressReachesItsWatchersAndTheFocusedWindowAlike) {
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Key watch field"));
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(
        test::waitUntil([&] { return field.hasFocus() && QApplication::focusWindow(); }, 10000));

    int escapes = 0;
    int anyKey = 0;
    const quint64 escape = m_watch->watch(X11KeyWatch::kEscape, [&] { ++escapes; });
    const quint64 any = m_watch->watch(X11KeyWatch::kAnyKey, [&] { ++anyKey; });
    ASSERT_NE(escape, 0u);
    ASSERT_NE(any, 0u);

    ASSERT_TRUE(press("q"));
    ASSERT_TRUE(
        test::waitUntil([&] { return anyKey == 1 && field.text() == QLatin1String("q"); }, 10000))
        << "any key " << anyKey << ", field \"" << field.text().toStdString() << "\"";
    EXPECT_EQ(escapes, 0) << "another key is not Escape";

    ASSERT_TRUE(press("Escape"));
    ASSERT_TRUE(test::waitUntil([&] { return escapes == 1 && anyKey == 2; }, 10000));

    m_watch->unwatch(escape);
    ASSERT_TRUE(press("Escape"));
    ASSERT_TRUE(test::waitUntil([&] { return anyKey == 3; }, 10000));
    EXPECT_EQ(escapes, 1) << "an unwatched key calls nobody";
    m_watch->unwatch(any);
}

TEST_F(X11KeyWatchTest, RawPressesAreSelectedOnlyWhileSomeoneWatches) {
    EXPECT_FALSE(m_watch->selectingOnServer());
    EXPECT_EQ(m_watch->watch(0x10fffff, [] {}), 0u) << "a key that is not on the keyboard";
    EXPECT_FALSE(m_watch->selectingOnServer());

    const quint64 first = m_watch->watch(X11KeyWatch::kEscape, [] {});
    const quint64 second = m_watch->watch(X11KeyWatch::kAnyKey, [] {});
    EXPECT_TRUE(m_watch->selectingOnServer());
    m_watch->unwatch(first);
    EXPECT_TRUE(m_watch->selectingOnServer()) << "one watcher is left";
    m_watch->unwatch(second);
    EXPECT_FALSE(m_watch->selectingOnServer());
    m_watch->unwatch(second);
    EXPECT_FALSE(m_watch->selectingOnServer());
}

TEST_F(X11KeyWatchTest, AWatcherThatEndsAnotherInItsTurnKeepsItFromBeingCalled) {
    int later = 0;
    quint64 second = 0;
    const quint64 first = m_watch->watch(X11KeyWatch::kEscape, [&] { m_watch->unwatch(second); });
    second = m_watch->watch(X11KeyWatch::kEscape, [&] { ++later; });
    int seen = 0;
    const quint64 witness = m_watch->watch(X11KeyWatch::kAnyKey, [&] { ++seen; });
    ASSERT_TRUE(press("Escape"));
    ASSERT_TRUE(test::waitUntil([&] { return seen == 1; }, 10000));
    EXPECT_EQ(later, 0);
    m_watch->unwatch(first);
    m_watch->unwatch(witness);
}

} // namespace

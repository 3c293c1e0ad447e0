// The compositor watch on an X display of the test's own: no compositor at first, then xcompmgr
// started, stopped and started again, each change heard once, as it happens.
#include "TestEnvironment.h"
#include "peers/XvfbDisplay.h"
#include "platform/ProcessRunner.h"
#include "platform/X11CompositorWatch.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace sv;

TEST(X11CompositorWatch, HearsACompositorStartAndStop) {
    if (ProcessRunner::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        GTEST_SKIP() << "xcompmgr is not installed (scripts/setup installs it)";
    test::XvfbDisplay display;
    ASSERT_TRUE(display.start(QStringLiteral("640x480x24")));
    std::unique_ptr<X11CompositorWatch> watch = X11CompositorWatch::open(display.name().toLatin1());
    ASSERT_TRUE(watch);
    EXPECT_FALSE(watch->running());
    QList<bool> heard;
    QObject::connect(watch.get(), &X11CompositorWatch::runningChanged,
                     [&heard](bool running) { heard << running; });
    QProcess compositor;
    compositor.setProcessEnvironment(display.environment());
    const auto heardNow = [&](qsizetype count) {
        return test::waitUntil(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                return heard.size() >= count;
            },
            20000);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        compositor.start(QStringLiteral("xcompmgr"), {});
        ASSERT_TRUE(compositor.waitForStarted());
        ASSERT_TRUE(heardNow(2 * round + 1));
        EXPECT_TRUE(watch->running());
        compositor.terminate();
        ASSERT_TRUE(compositor.waitForFinished(10000));
        ASSERT_TRUE(heardNow(2 * round + 2));
        EXPECT_FALSE(watch->running());
    }
    EXPECT_EQ(heard, (QList<bool>{true, false, true, false}));
}

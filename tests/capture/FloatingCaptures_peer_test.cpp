// Floating capture windows in the running application: with `screenshot_floating` on, each
// capture opens a window at the screen's right edge; a 1080-high screen holds three windows of
// 200, the fourth capture closes the oldest, and after a restart the windows return for the
// records whose files still exist.
#include "CaptureDesktop.h"

using namespace sv::test;

namespace {

class Floating : public CaptureDesktop {
protected:
    void SetUp() override {
        startDesktop(QStringLiteral("1920x1080"));
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(
            tool({"secure", "write", "screenshot_floating", "true", "--type", "bool"}).exitCode, 0);
        startApp();
    }
    QStringList entries() {
        return tool({"floating", "list"}).text().split('\n', Qt::SkipEmptyParts);
    }
    int windows() {
        return xdotool({"search", "--onlyvisible", "--class", "skyvessel-floating"})
            .text()
            .split('\n', Qt::SkipEmptyParts)
            .size();
    }
};

} // namespace

TEST_F(Floating, FourCapturesLeaveThreeWindowsAndTheRestartReopensThoseWhoseFilesExist) {
    for (int i = 1; i <= 4; ++i) {
        const QStringList before = entries();
        ASSERT_EQ(app({"--action", "capture-fullscreen"}).exitCode, 0);
        // Captures within one second of the clock get names of their own.
        ASSERT_TRUE(
            waitUntil([&] { return entries() != before && windows() == std::min(i, 3); }, 30000))
            << i << " " << entries().join(' ').toStdString() << m_log.toStdString();
    }
    EXPECT_EQ(windows(), 3);
    const QStringList kept = entries();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(historyRows(), 0) << "nothing is uploaded from a floating capture by itself";

    stopApp();
    // The oldest record's file goes; the other two return.
    QFile::remove(kept[0].section('\t', 1, 1));
    startApp();
    EXPECT_TRUE(waitUntil([&] { return windows() == 2; }, 20000)) << windows();
    EXPECT_EQ(entries(), kept) << "the restore rewrites no record";
}

// Screenshots taken by the running application on an X display: the menu action starts the
// tool, which writes the capture into the support folder, and the capture is uploaded (the
// upload's end removes the capture from the support folder, as for every screenshot); a
// cancelled selection leaves nothing behind.
#include "CaptureDesktop.h"

#include <unistd.h>

using namespace sv::test;

class ScreenshotCapture : public CaptureDesktop {
protected:
    void SetUp() override {
        startDesktop(QStringLiteral("1280x800"));
        if (IsSkipped() || HasFatalFailure())
            return;
        startApp();
    }
};

QStringList published(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("Screen-Capture-*.png")}, QDir::Files);
}

TEST_F(ScreenshotCapture, FullScreenIsUploadedAtTheScreensSize) {
    ASSERT_EQ(app({"--action", "capture-fullscreen"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return historyRows() == 1; }, 30000)) << m_log.toStdString();
    const QStringList files = published(m_out);
    ASSERT_EQ(files.size(), 1) << m_log.toStdString();
    EXPECT_EQ(identify(m_out + '/' + files[0]), "1280 800");
    // The upload's end removes the capture once the record is written.
    EXPECT_TRUE(waitUntil([&] { return captures().isEmpty(); }, 10000)) << "the upload's end removed the capture";
}

TEST_F(ScreenshotCapture, ADragSelectsTheAreaAndEscapeCancels) {
    ASSERT_EQ(app({"--action", "capture-selection"}).exitCode, 0);
    ASSERT_TRUE(waitForOverlay());
    xdotool(
        {"mousemove", "100", "100", "mousedown", "1", "mousemove", "400", "300", "mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return historyRows() == 1; }, 30000)) << m_log.toStdString();
    const QStringList files = published(m_out);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(identify(m_out + '/' + files[0]), "300 200");

    ASSERT_EQ(app({"--action", "capture-selection"}).exitCode, 0);
    ASSERT_TRUE(waitForOverlay());
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitForOverlay(false));
    // What a cancelled capture would have done by now: a file, an upload, an alert.
    ::usleep(500 * 1000);
    EXPECT_TRUE(captures().isEmpty());
    EXPECT_EQ(published(m_out).size(), 1);
    EXPECT_EQ(historyRows(), 1);
    EXPECT_FALSE(QFile::exists(m_home + "/alerts.jsonl"))
        << readFile(m_home + "/alerts.jsonl").toStdString();
}

// Names of fresh captures and the clipboard form of a capture file.
#include "TestEnvironment.h"
#include "capture/CaptureNaming.h"
#include "capture/ScreenshotCapture.h"
#include "platform/MemoryClipboard.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(CaptureNaming, RawNamesCarryTheSeparatorAndHundredths) {
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 10, 429), Qt::LocalTime);
    EXPECT_EQ(capturenaming::dateText(when), "2024-05-01-13-45-10-42");
    EXPECT_EQ(capturenaming::dateText(when.addMSecs(-420)), "2024-05-01-13-45-10-00");
    struct Row {
        qint64 setting;
        const char* expected;
    };
    for (const Row& row : {Row{0, "Screen-Shot-2024-05-01-13-45-10-42.png"},
                           Row{1, "Screen_Shot_2024-05-01-13-45-10-42.png"},
                           Row{2, "Screen+Shot+2024-05-01-13-45-10-42.png"},
                           Row{3, "Screen-Shot-2024-05-01-13-45-10-42.png"}})
        EXPECT_EQ(capturenaming::rawName(row.setting, when, QStringLiteral("png")), row.expected);
    // The default capture template (dated by the clock) keeps the extension.
    const QString name = capturenaming::finalName(when, QStringLiteral("jpg"));
    EXPECT_TRUE(name.startsWith("Screen-Capture-")) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".jpg"));
}

TEST(CaptureNaming, TheClipboardGetsTheFileAsFileManagersCopyIt) {
    MemoryClipboard clipboard;
    clipboard.setText(QStringLiteral("old"));
    capturenaming::copyFileToClipboard(clipboard, QStringLiteral("/a b/c#.png"));
    EXPECT_EQ(clipboard.data(QStringLiteral("text/uri-list")), "file:///a%20b/c%23.png\r\n");
    EXPECT_EQ(clipboard.data(QStringLiteral("x-special/gnome-copied-files")),
              "copy\nfile:///a%20b/c%23.png");
    EXPECT_FALSE(clipboard.formats().contains(QStringLiteral("text/plain")));
}

TEST(CaptureTool, TheToolsLastLineGivesTheScreenAndItsScale) {
    auto r = ScreenshotCapture::parseToolOutput("noise\nscreen=HDMI-1 scale=2\n");
    EXPECT_EQ(r.screen, "HDMI-1");
    EXPECT_EQ(r.scale, 2);
    for (const char* odd : {"", "screen=x scale=nan", "screen=x scale=-1", "scale=abc"})
        EXPECT_EQ(ScreenshotCapture::parseToolOutput(odd).scale, 1) << odd;
}

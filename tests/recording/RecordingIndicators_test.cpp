#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "recording/RecordingIndicators.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

struct HideCounter {
    int count = 0;
    ScopedObserver observer{notes::popupHideRecording, [this](const Notification&) { ++count; }};
};

} // namespace

TEST(RecordingIndicators, ProgressWindowsAreMadeOnceAndShowTheirText) {
    RecordingIndicators indicators;
    indicators.showConvertingScreenRecording();
    indicators.showConvertingScreenRecording();
    EXPECT_EQ(indicators.windowControllersCreated(), 1);
    ProgressWindowModel* window = indicators.convertingScreenRecording();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->labelText(), QStringLiteral("Converting Screen Recording…"));

    // A visible window only comes to front: its label stays until it appears again.
    indicators.showCreatingPrettyScreenshot();
    EXPECT_EQ(window->labelText(), QStringLiteral("Converting Screen Recording…"));
    indicators.hideConvertingScreenRecording();
    EXPECT_FALSE(window->isVisible());
    indicators.showCreatingPrettyScreenshot();
    EXPECT_EQ(window->labelText(), QStringLiteral("Creating Pretty Screenshot…"));
    indicators.hideConvertingScreenRecording();
    indicators.showConvertingScreenRecording(); // the text is reset
    EXPECT_EQ(window->labelText(), QStringLiteral("Converting Screen Recording…"));

    indicators.showAskingOpenAIForFilename();
    EXPECT_EQ(indicators.windowControllersCreated(), 2);
    EXPECT_EQ(indicators.askingOpenAIWindow()->labelText(),
              QStringLiteral("✨ Generating Filename ✨"));
    HideCounter hides;
    indicators.hideAskingOpenAIForFilename();
    EXPECT_FALSE(indicators.askingOpenAIWindow()->isVisible());
    EXPECT_EQ(hides.count, 0);
}

TEST(RecordingIndicators, TheWindowSitsInsetAtTheTopRight) {
    const QRect area(0, 30, 1440, 870); // below a panel
    const QSize window(300, 60);
    EXPECT_EQ(ProgressWindowModel::topRightOrigin(area, window, 1), QPoint(1440 - 300 - 8, 38));
    EXPECT_EQ(ProgressWindowModel::topRightOrigin(area, window, 2), QPoint(1440 - 300 - 16, 46));
    EXPECT_EQ(ProgressWindowModel::topRightOrigin(QRect(1440, 0, 1920, 1080), window, 1),
              QPoint(1440 + 1920 - 308, 8));
}

TEST(RecordingIndicators, StatusItemVariantsAndTheHideNotifications) {
    RecordingIndicators indicators;
    {
        HideCounter hides;
        indicators.hideConvertingStatusItem(); // nothing stored: still one notification
        EXPECT_EQ(hides.count, 1);
    }
    indicators.addConvertingMenuBarItem();
    ASSERT_TRUE(indicators.recordingStatusBarItem());
    EXPECT_EQ(indicators.recordingStatusBarItem()->title, QStringLiteral("🎥⏳"));
    EXPECT_EQ(indicators.recordingStatusBarItem()->toolTip,
              QStringLiteral("Converting Screen Recording, please wait…"));
    EXPECT_TRUE(indicators.convertingScreenRecording()->isVisible());
    {
        HideCounter hides;
        indicators.hideConvertingStatusItem(); // itself and through the clearing
        EXPECT_EQ(hides.count, 2);
        EXPECT_FALSE(indicators.recordingStatusBarItem()->inStatusBar);
        EXPECT_TRUE(indicators.recordingStatusBarItem()->title.isEmpty());
    }
    indicators.hideConvertingScreenRecording();
    indicators.setConvertingStatusItemGif();
    EXPECT_TRUE(indicators.recordingStatusBarItem()->inStatusBar);
    EXPECT_EQ(indicators.recordingStatusBarItem()->toolTip,
              QStringLiteral("Converting Screen Recording to GIF, please wait…"));
    EXPECT_FALSE(indicators.convertingScreenRecording()->isVisible()); // no window for GIFs
    HideCounter hides;
    indicators.clearConvertingStatusItem();
    EXPECT_EQ(hides.count, 1);
    EXPECT_TRUE(indicators.recordingStatusBarItem()->toolTip.isEmpty());
}

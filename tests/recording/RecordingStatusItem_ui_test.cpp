// The recording status item in the tray: the controller's clock as its title with the recording
// menu (Pause or Resume, Stop) whose choices reach the indicators, and a cleared item takes no
// room in the tray.
#include "recording/RecordingIndicators.h"
#include "recording/ui/RecordingIndicatorsView.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace sv;

TEST(RecordingStatusItem, ClockAndMenuWhileRecordingAndNoEmptySlotAfterwards) {
    RecordingIndicators indicators;
    RecordingIndicatorsView view(indicators);
    RecordingIndicators::StatusItem item{
        QStringLiteral(" 00:05"), QStringLiteral(" 00:05"), true, true, true, true, false};
    indicators.setRecordingStatusBarItem(item);
    ASSERT_NE(view.statusItem(), nullptr);
    EXPECT_TRUE(view.statusItem()->isVisible());
    EXPECT_EQ(view.statusItem()->toolTip(), QStringLiteral(" 00:05"));
    ASSERT_NE(view.recordingMenu(), nullptr);
    const QList<QAction*> actions = view.recordingMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isVisible());  // Pause
    EXPECT_FALSE(actions[1]->isVisible()); // Resume
    QSignalSpy chosen(&indicators, &RecordingIndicators::menuActivated);
    actions[2]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<RecordingIndicators::MenuAction>(),
              RecordingIndicators::MenuAction::Stop);

    // The stop clears the item: it leaves the tray until it gets a title again.
    indicators.clearConvertingStatusItem();
    EXPECT_FALSE(view.statusItem()->isVisible());
    indicators.addConvertingMenuBarItem();
    EXPECT_TRUE(view.statusItem()->isVisible());
    indicators.removeRecordingStatusBarItem();
    EXPECT_FALSE(view.statusItem()->isVisible());
}

// The older settings window on the X display: every tool-bar item swaps the pane and resizes the
// window around it while its top edge stays where it was (as the X server reports it), the
// general pane's controls are bound, and the Connection shortcut selects its item.
#include "TestEnvironment.h"
#include "support/ProcessRun.h"

#include "settings/legacy/VXSettingsViewController.h"
#include "settings/ui/OlderSettingsWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

// The window's top edge on the screen, from xwininfo; nullopt when it could not be read.
std::optional<int> topEdge(const QWidget& window) {
    const ProcessRun run = runProcess(QStringLiteral("xwininfo"),
                                      {QStringLiteral("-id"), QString::number(window.winId())});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(QString::fromUtf8(run.out));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

class OlderSettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            GTEST_SKIP() << "xwininfo is not installed (scripts/setup installs it)";
    }
};

} // namespace

TEST_F(OlderSettingsWindowTest, EverySwitchKeepsTheTopEdge) {
    OlderSettingsWindow window(new VXSettingsViewController);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(window.x(), 60);
    std::optional<int> top;
    ASSERT_TRUE(waitUntil([&] { return (top = topEdge(window)).has_value() && window.pos().y() == 60; }, 30000));
    const int start = *top;

    QSet<int> heights;
    // Every tag, then back to the first: small and tall panes in turn.
    for (int tag : {0, 1, 2, 3, 4, 5, 6, 0, 3, 0}) {
        SCOPED_TRACE(tag);
        QAction* item = window.item(tag);
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(window.model()->tag(), tag);
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(window.windowTitle(), window.model()->windowTitle());
        ASSERT_NE(window.paneWidget(), nullptr);
        EXPECT_TRUE(window.centralWidget()->isAncestorOf(window.paneWidget()));
        if (tag == 0 || window.model()->paneIdentifier() == QLatin1String("VC_Empty")) {
            EXPECT_EQ(window.paneWidget()->objectName(), window.model()->paneIdentifier());
        }
        QTest::qWait(0);
        heights << window.height();
        // The server may take a moment to place the resized window: it must end where it was.
        EXPECT_TRUE(waitUntil([&] { return topEdge(window) == start; }, 20000))
            << "top edge now " << topEdge(window).value_or(-1) << ", was " << start;
    }
    EXPECT_GT(heights.size(), 1) << "the panes differ in height, so the window did resize";
}

TEST_F(OlderSettingsWindowTest, TheGeneralPaneAndTheConnectionShortcut) {
    OlderSettingsWindow window(new VXSettingsViewController);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.item(0)->isChecked());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preferences"));
    QWidget* pane = window.paneWidget();
    ASSERT_NE(pane, nullptr);
    for (const char* name : {"filenames", "monochrome", "shortener", "launchAtLogin", "notifications", "tipsTricks"})
        EXPECT_NE(pane->findChild<QCheckBox*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"shortcutView", "shortcutRecording", "shortcutComposeNote"})
        EXPECT_NE(pane->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    auto* install = pane->findChild<QPushButton*>(QStringLiteral("installCliButton"));
    ASSERT_NE(install, nullptr);
    EXPECT_FALSE(install->text().isEmpty());

    window.model()->showConnectionSettings();
    EXPECT_TRUE(window.item(1)->isChecked());
    EXPECT_FALSE(window.item(0)->isChecked());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Connection"));

    // Opened on a tag.
    OlderSettingsWindow landing(new VXSettingsViewController, QStringLiteral("4"));
    EXPECT_EQ(landing.model()->tag(), 4);
    EXPECT_TRUE(landing.item(4)->isChecked());
}

// The older settings window's model: the pane, title and tool-bar item of every tag, the
// preview's close notice before every switch, the two shortcuts to the Connection and Landing
// page panes, and the pane it opens on.
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "settings/legacy/OlderSettingsNotes.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/legacy/VXSettingsViewController.h"
#include "settings/legacy/VXSettings_SettingsViewController.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Posted {
    int closes = 0;
    ScopedObserver observer{notes::closeLandingPagePreviewPopover, [this](const Notification&) { ++closes; }};
};

// The pane a tag shows: its own where it is built, the empty one until then.
QString expectedPane(const QString& identifier) {
    return SettingsPageFactory::has(identifier) ? identifier : settingspages::empty;
}

} // namespace

TEST(OlderSettingsWindow, EveryTagShowsItsPaneUnderItsTitle) {
    struct Case {
        int tag;
        const char* title;
        const char* pane;
        const char* item;
    };
    const Case cases[] = {
        {0, "Preferences", "VXSettings_SettingsViewController", "Settings"},
        {1, "Connection", "VXSettings_ServerViewController", "Connections"},
        {2, "Uploads", "VXSettings_UploadsViewController", "Uploads"},
        {3, "Screen Capture", "VXSettings_ScreenshotsViewController", "Screen Capture"},
        {4, "Landing page", "VXSettings_LandingPageViewController", "Landing page"},
        {5, "Sync", "VXSettings_SyncViewController", "Sync"},
        {6, "Mirror", "VXSettings_AndroidScreenshotViewController", "Mirror"},
    };
    VXSettingsViewController window;
    Posted posted;
    int switches = 0;
    // Backwards, so that every tag is a change of pane.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        const Case& c = *it;
        SCOPED_TRACE(c.tag);
        window.switchViewController(c.tag);
        ++switches;
        EXPECT_EQ(window.tag(), c.tag);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window.paneIdentifier(), expectedPane(QString::fromUtf8(c.pane)));
        EXPECT_EQ(window.selectedItem(), QString::fromUtf8(c.item));
        EXPECT_EQ(posted.closes, switches) << "the preview closes before every switch";
    }
    // The general pane is built here and shows its sheets on this window.
    auto* general = qobject_cast<VXSettings_SettingsViewController*>(window.pane());
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->property("window").toString(), VXSettingsViewController::kWindow);
}

TEST(OlderSettingsWindow, ASwitchReplacesThePaneAndAnUnknownTagChangesNothing) {
    VXSettingsViewController window;
    Posted posted;
    window.switchViewControllerWithTag(0);
    QPointer<QObject> first = window.pane();
    ASSERT_TRUE(first);
    window.switchViewControllerWithTag(0);
    EXPECT_NE(window.pane(), first.data()) << "each showing makes the pane afresh";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the pane that went is let go";

    const QString title = window.windowTitle();
    QObject* pane = window.pane();
    window.switchViewControllerWithTag(7);
    window.switchViewControllerWithTag(-1);
    EXPECT_EQ(window.tag(), 0);
    EXPECT_EQ(window.pane(), pane);
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(posted.closes, 2) << "a tag without a pane posts nothing";
}

TEST(OlderSettingsWindow, TheConnectionAndLandingPageShortcutsSelectTheirItems) {
    VXSettingsViewController window;
    window.awakeFromNib();
    EXPECT_EQ(window.tag(), 0);
    EXPECT_EQ(window.selectedItem(), QStringLiteral("Settings"));

    window.showConnectionSettings();
    EXPECT_EQ(window.tag(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Connection"));
    EXPECT_EQ(window.selectedItem(), QStringLiteral("Connections"));

    window.showLandingPageSettings();
    EXPECT_EQ(window.tag(), 4);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Landing page"));
    EXPECT_EQ(window.selectedItem(), QStringLiteral("Landing page"));
}

TEST(OlderSettingsWindow, ItOpensOnTheTagAskedForOrOnTheFirstPane) {
    const struct {
        const char* asked;
        int tag;
        const char* item;
    } cases[] = {
        {"", 0, "Settings"},   {"1", 1, "Connections"}, {"4", 4, "Landing page"},
        {"6", 6, "Mirror"},    {"7", 0, "Settings"},    {"uploads", 0, "Settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        VXSettingsViewController window;
        Posted posted;
        window.awakeFromNib(QString::fromUtf8(c.asked));
        EXPECT_EQ(window.tag(), c.tag);
        EXPECT_EQ(window.selectedItem(), QString::fromUtf8(c.item));
        EXPECT_EQ(posted.closes, 1);
    }
}

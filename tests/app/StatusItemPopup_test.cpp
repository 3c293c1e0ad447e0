// The popover: which side of the icon it is laid out for, where it goes, how it opens and
// closes, and what it shows.
#include "TestEnvironment.h"

#include "popover/Pyramid.h"
#include "platform/ApplicationSecret.h"
#include "platform/SecureDefaults.h"
#include "store/ConnectionEditor.h"
#include "popover/StatusItemPopup.h"
#include "app/VXAppDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QRect kScreen(0, 0, 1920, 1080);

TEST(StatusItemPopup, NearTheRightEdgeThePopoverTakesTheRightLayoutAndSwitchesBackOnce) {
    StatusItemPopupModel model({});
    const QSize size(340, 400);
    // An icon in a top panel near the right edge.
    PopoverPlacement right = model.place(QRect(1800, 0, 22, 22), size, kScreen, 22);
    EXPECT_TRUE(right.rightEdge);
    EXPECT_TRUE(right.below);
    EXPECT_EQ(right.headerImage, QStringLiteral("Topbar-Right"));
    EXPECT_EQ(right.triangleRightConstant, 130 - 11);
    EXPECT_TRUE(model.hasBeenRight());
    EXPECT_FALSE(model.hasBeenCenter());
    EXPECT_EQ(right.topLeft.y(), 22);
    EXPECT_LE(right.topLeft.x() + size.width(), kScreen.width()) << "kept on the screen";

    // The same icon in a bottom panel further left: the centred layout, above the icon.
    PopoverPlacement centred = model.place(QRect(900, 1058, 22, 22), size, kScreen, 22);
    EXPECT_FALSE(centred.rightEdge);
    EXPECT_FALSE(centred.below);
    EXPECT_EQ(centred.headerImage, QStringLiteral("Topbar"));
    EXPECT_EQ(centred.triangleRightConstant, 0);
    EXPECT_EQ(centred.topLeft, QPoint(QRect(900, 1058, 22, 22).center().x() - 170, 1058 - 400));
    EXPECT_TRUE(model.hasBeenCenter());
    EXPECT_FALSE(model.hasBeenRight());
}

struct Posted {
    QStringList names;
    std::vector<std::unique_ptr<ScopedObserver>> observers;
    Posted() {
        for (const QString& name : {notes::popoverWillBeShown, notes::updateMenuBarIcon,
                                    notes::updateMenuBarIconWithCachedPercentage})
            observers.push_back(std::make_unique<ScopedObserver>(name, [this, name](const Notification&) { names << name; }));
    }
};

TEST(StatusItemPopup, NotificationsOpenToggleAndCloseItAndClosingRestoresTheIcon) {
    bool uploading = false;
    StatusItemPopupModel model([&] { return uploading; });
    QSignalSpy shows(&model, &StatusItemPopupModel::showRequested);
    QSignalSpy hides(&model, &StatusItemPopupModel::hideRequested);
    Posted posted;
    auto& center = NotificationCenter::defaultCenter();

    center.post(notes::ShowPopover);
    center.post(notes::ShowPopover); // already open: shown once
    EXPECT_EQ(shows.size(), 1);
    EXPECT_TRUE(model.isActive());
    EXPECT_EQ(posted.names.count(notes::popoverWillBeShown), 2);

    center.post(notes::TogglePopover);
    EXPECT_EQ(hides.size(), 1);
    EXPECT_FALSE(model.isActive());
    EXPECT_EQ(posted.names.last(), notes::updateMenuBarIcon);

    uploading = true;
    center.post(notes::TogglePopover);
    EXPECT_EQ(shows.size(), 2);
    model.popoverClosed(); // a click elsewhere
    EXPECT_FALSE(model.isVisible());
    EXPECT_EQ(posted.names.last(), notes::updateMenuBarIconWithCachedPercentage);
    center.post(notes::closePopover);
    EXPECT_EQ(hides.size(), 2) << "closing a closed popover hides nothing";
}

TEST(StatusItemPopup, ItOffersTheOlderPreferencesOnlyWhileTheHistoryIsEmptyAndShowsTheNewestUploads) {
    UserDefaults::standard().remove(QStringLiteral("Skyvessel3PreferencesImported"));
    HistoryStore& history = VXCoreDataService::historyStore();
    ASSERT_TRUE(history.initCoreData());
    ASSERT_TRUE(history.clearDatabase());
    EXPECT_EQ(popoverContent(5, VXAppDelegate::offersSkyvessel3Import).kind, PopoverContent::NoUploads);
    test::writeFile(QStringLiteral("Library/Preferences/net.lumeno.Skyvessel.plist"), "<plist><dict/></plist>");
    EXPECT_EQ(popoverContent(5, VXAppDelegate::offersSkyvessel3Import).kind, PopoverContent::ImportOlderPreferences);

    for (int i = 0; i < 7; ++i) {
        auto upload = history.newUpload();
        upload->originalFilename = QStringLiteral("file%1.png").arg(i);
        upload->identifier = QStringLiteral("id%1").arg(i);
        upload->date = QDateTime::currentDateTimeUtc().addSecs(i);
    }
    ASSERT_TRUE(history.save());
    const PopoverContent content = popoverContent(5, VXAppDelegate::offersSkyvessel3Import);
    EXPECT_EQ(content.kind, PopoverContent::RecentUploads);
    ASSERT_EQ(content.uploads.size(), 5);
    EXPECT_EQ(content.uploads.first().originalFilename, QStringLiteral("file6.png"));
    ASSERT_TRUE(history.clearDatabase());
    QFile::remove(test::home() + QStringLiteral("/Library/Preferences/net.lumeno.Skyvessel.plist"));
}

TEST(PopoverPointer, TheDesignFitsItsFrameByTheResizingRule) {
    using pyramid::Resizing;
    struct Case {
        Resizing rule;
        QRectF target;
        QRectF expected;
    };
    const Case cases[] = {
        {Resizing::Center, {0, 0, 100, 100}, {32.5, 42.5, 35, 15}},
        {Resizing::AspectFit, {0, 0, 70, 60}, {0, 15, 70, 30}},
        {Resizing::AspectFill, {0, 0, 70, 60}, {-35, 0, 140, 60}},
        {Resizing::Stretch, {10, 10, 70, 60}, {10, 10, 70, 60}},
        {Resizing::AspectFit, pyramid::kDesign, pyramid::kDesign},
        {Resizing::AspectFill, {}, pyramid::kDesign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        EXPECT_EQ(pyramid::resizingBehaviorApply(c.rule, pyramid::kDesign, c.target), c.expected);
    }
}

} // namespace

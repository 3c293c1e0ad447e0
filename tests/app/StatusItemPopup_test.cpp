// The popover: which side of the icon it is laid out for, where it goes, how it opens and
// closes, and what it shows.
#include "TestEnvironment.h"

#include "app/Pyramid.h"
#include "app/RecentUploadTile.h"
#include "platform/ApplicationSecret.h"
#include "platform/SecureDefaults.h"
#include "store/ConnectionEditor.h"
#include "app/StatusItemPopup.h"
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
    EXPECT_EQ(popoverContent().kind, PopoverContent::NoUploads);
    test::writeFile(QStringLiteral("Library/Preferences/net.lumeno.Skyvessel.plist"), "<plist><dict/></plist>");
    EXPECT_EQ(popoverContent().kind, PopoverContent::ImportOlderPreferences);

    for (int i = 0; i < 7; ++i) {
        auto upload = history.newUpload();
        upload->originalFilename = QStringLiteral("file%1.png").arg(i);
        upload->date = QDateTime::currentDateTimeUtc().addSecs(i);
    }
    ASSERT_TRUE(history.save());
    const PopoverContent content = popoverContent(5);
    EXPECT_EQ(content.kind, PopoverContent::RecentUploads);
    ASSERT_EQ(content.uploads.size(), 5);
    EXPECT_EQ(content.uploads.first().originalFilename, QStringLiteral("file6.png"));
    ASSERT_TRUE(history.clearDatabase());
    QFile::remove(test::home() + QStringLiteral("/Library/Preferences/net.lumeno.Skyvessel.plist"));
}

TEST(RecentUploadTileLook, HoverShowsTheConnectionAndTheMenuAndHidesWhatDoesNotApply) {
    struct Case {
        const char* name;
        RecentUploadTile::State state;
        QString uploadedTo;
        RecentUploadLook rest;
        RecentUploadLook hover;
    };
    RecentUploadLook rest;
    RecentUploadLook hovered{true, true, false, false, true, true, false, 116};
    RecentUploadLook progressRest = rest;
    progressRest.progress = true;
    progressRest.timestamp = false;
    RecentUploadLook queuedHover = hovered;
    queuedHover.copyButton = false;
    RecentUploadLook progressHover = hovered;
    progressHover.timestamp = true;
    RecentUploadLook unsentHover{true, false, true, false, true, true, false, 116};
    const Case cases[] = {
        {"done", RecentUploadTile::State::Done, QStringLiteral("me@host"), rest, hovered},
        {"queued", RecentUploadTile::State::InQueue, QStringLiteral("me@host"), rest, queuedHover},
        {"aborted", RecentUploadTile::State::Aborted, QStringLiteral("me@host"), rest, queuedHover},
        {"in progress", RecentUploadTile::State::InProgress, QStringLiteral("me@host"), progressRest, progressHover},
        {"never sent", RecentUploadTile::State::Done, QString(), rest, unsentHover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Upload upload;
        upload.uploadedTo = c.uploadedTo;
        RecentUploadTile tile(upload, c.state);
        EXPECT_EQ(tile.look(), c.rest);
        tile.pointerEntered();
        EXPECT_EQ(tile.look(), c.hover);
        tile.pointerLeft();
        EXPECT_EQ(tile.look(), c.rest);
        EXPECT_EQ(tile.hasContextMenu(), !c.uploadedTo.isEmpty());
    }
}

TEST(RecentUploadTileLook, TheLineUnderTheNameShowsTheTimeAtRestAndTheConnectionsNameUnderThePointer) {
    if (!SecureDefaults::standard().hasSecret())
        SecureDefaults::standard().setSecret(makeApplicationSecret());
    const auto key = ConnectionEditor::standard().create({QStringLiteral("sftp"), QStringLiteral("R&D server"), {}, {}});
    ASSERT_TRUE(key) << key.error().message.toStdString();
    struct Case {
        const char* name;
        QString connectionKey;
        QString uploadedTo;
        QString hovered;
    };
    const Case cases[] = {
        {"a connection that exists", *key, QStringLiteral("/var/www/uploads/2024/a-rather-long-path/x.png"),
         QStringLiteral("R&D server")},
        {"a connection that is gone", QStringLiteral("gone"), QStringLiteral("me@host"), QStringLiteral("me@host")},
        {"no connection recorded", QString(), QStringLiteral("me@host"), QStringLiteral("me@host")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Upload upload;
        upload.originalFilename = QStringLiteral("x.png");
        upload.connectionKey = c.connectionKey;
        upload.uploadedTo = c.uploadedTo;
        upload.date = QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC);
        RecentUploadTile tile(upload);
        EXPECT_EQ(tile.nameText(), QStringLiteral("x.png"));
        EXPECT_EQ(tile.secondaryText(), tile.timestampText());
        EXPECT_FALSE(tile.timestampText().isEmpty());
        tile.pointerEntered();
        EXPECT_EQ(tile.secondaryText(), c.hovered);
    }
    Upload unnamed;
    unnamed.url = QStringLiteral("https://x.example/1");
    EXPECT_EQ(RecentUploadTile(unnamed).nameText(), QStringLiteral("https://x.example/1"));
    EXPECT_TRUE(ConnectionEditor::standard().remove(*key).ok());
}

TEST(RecentUploadTileDrag, AnImageDragsItsFileAGoneFileItsLinkAndNothingElseNothing) {
    const QString png = test::home() + QStringLiteral("/shot.png");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
    Upload upload;
    upload.isScreenshot = true;
    upload.localUrl = png;
    upload.directUrl = QStringLiteral("https://x.example/shot.png");
    RecentUploadDrag drag = RecentUploadTile(upload).dragContent();
    EXPECT_EQ(drag.kind, RecentUploadDrag::Image);
    EXPECT_EQ(drag.image.size(), QSize(8, 6));
    EXPECT_EQ(drag.fileUrl, QUrl::fromLocalFile(png).toString());

    QFile::remove(png);
    drag = RecentUploadTile(upload).dragContent();
    EXPECT_EQ(drag.kind, RecentUploadDrag::Text);
    EXPECT_EQ(drag.text, upload.directUrl);

    upload.directUrl.clear();
    RecentUploadTile nothing(upload);
    EXPECT_EQ(nothing.dragContent().kind, RecentUploadDrag::None);
    EXPECT_FALSE(nothing.mouseDown()) << "no drag is started for nothing to drag";
}

TEST(RecentUploadTileDrag, AQuickClickClicksAndStartsNoDragAndAPreviewDoesNeither) {
    Upload upload;
    upload.directUrl = QStringLiteral("https://x.example/a.txt");
    int clicks = 0;
    RecentUploadTile tile(upload);
    tile.setClickHandler([&] { ++clicks; });
    EXPECT_TRUE(tile.mouseDown());
    EXPECT_TRUE(tile.dragStartDue()) << "held down past the delay: the drag starts";
    tile.mouseUp();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tile.dragStartDue()) << "the button came up before the delay";

    RecentUploadTile preview(upload, RecentUploadTile::State::Done, true);
    preview.setClickHandler([&] { ++clicks; });
    EXPECT_FALSE(preview.mouseDown());
    preview.mouseUp();
    EXPECT_EQ(clicks, 1);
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

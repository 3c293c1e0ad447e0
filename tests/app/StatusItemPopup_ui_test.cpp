// The popover window by the tray icon and the small shared views it is made of.
#include "TestEnvironment.h"
#include "app/StatusItemModel.h"
#include "app/StatusMenuModel.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/PopoverListModel.h"
#include "popover/QuickDial.h"
#include "popover/RecentUploadRowModel.h"
#include "popover/StatusItemPopup.h"
#include "popover/ui/PCProgressView.h"
#include "popover/ui/PopoverListView.h"
#include "popover/ui/PopupMenuButton.h"
#include "popover/ui/SmallViews.h"
#include "popover/ui/StatusItemPopupWindow.h"
#include "popover/ui/VXRecentUploadView.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <thread>

using namespace sv;

namespace {

struct Popover {
    StatusItemModel item{{[] { return false; }, [] { return false; }, [] { return true; }, {}}};
    StatusMenuModel menu;
    StatusItemPopupModel model{[] { return false; }};
    PopoverListModel list;
    QRect icon{1800, 0, 22, 22};
    StatusItemPopupWindow window{
        model, list,
        PopoverMenuItems{[](const QString& name) { return StatusMenuModel::title(name); },
                         [this](const QString& name) { menu.trigger(name); }},
        [this] { return icon; }};
};

TEST(StatusItemPopupWindow, OpensUnderTheIconWithTheNewestUploadsAndItsButtonsWork) {
    HistoryStore& history = VXCoreDataService::historyStore();
    ASSERT_TRUE(history.initCoreData());
    for (const char* name : {"older.txt", "newest.png"}) {
        auto upload = history.newUpload();
        upload->originalFilename = QString::fromLatin1(name);
        upload->identifier =
            QStringLiteral("id-") + QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0);
        upload->url = QStringLiteral("https://x.example/") + QString::fromLatin1(name);
        upload->uploadedTo = QStringLiteral("me@host");
        upload->date = QDateTime::currentDateTimeUtc().addSecs(
            upload->originalFilename == "older.txt" ? -60 : 0);
    }
    ASSERT_TRUE(history.save());
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);

    Popover p;
    NotificationCenter::defaultCenter().post(notes::ShowPopover);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window));
    EXPECT_TRUE(p.item.popoverActive() || p.model.isActive());
    const QRect screen = p.window.screen()->availableGeometry();
    EXPECT_LE(p.window.geometry().right(), screen.right()) << "kept on the screen";
    EXPECT_TRUE(p.model.hasBeenRight()) << "an icon at the far right takes the right layout";
    EXPECT_EQ(p.window.windowTitle(), QStringLiteral("Skyvessel Popover"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return p.window.findChildren<VXRecentUploadView*>().size() == 2; }, 5000))
        << p.window.findChildren<VXRecentUploadView*>().size();
    auto tiles = p.window.findChildren<VXRecentUploadView*>();
    std::sort(tiles.begin(), tiles.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    EXPECT_EQ(tiles[0]->model().title(), QStringLiteral("newest.png"));
    EXPECT_EQ(p.window.listView()->width(), 334);

    // Hovering a row with no connection to name keeps its subtitle, and no row moves: the
    // hovered one keeps its height, the one below its place.
    const QString atRest = tiles[0]->subtitleShown();
    EXPECT_EQ(atRest, QStringLiteral("Just now"));
    const QRect hovered = tiles[0]->geometry();
    const QRect below = tiles[1]->geometry();
    const QSize popover = p.window.size();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tiles[0], &enter);
    QApplication::processEvents();
    EXPECT_TRUE(tiles[0]->model().hovered());
    EXPECT_EQ(tiles[0]->subtitleShown(), atRest)
        << "with one connection no name replaces the subtitle";
    EXPECT_EQ(tiles[0]->geometry(), hovered);
    EXPECT_EQ(tiles[1]->geometry(), below);
    EXPECT_EQ(p.window.size(), popover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tiles[0], &leave);
    QApplication::processEvents();
    EXPECT_EQ(tiles[0]->subtitleShown(), atRest);
    EXPECT_EQ(tiles[0]->geometry(), hovered);
    QApplication::sendEvent(tiles[0], &enter);
    QTest::mouseClick(tiles[0]->findChild<QToolButton*>(QStringLiteral("cpyButton")),
                      Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), QStringLiteral("https://x.example/newest.png"));

    // "Upload Clipboard" closes the popover and asks for the clipboard upload.
    QStringList posted;
    ScopedObserver upload(notes::uploadClipboard,
                          [&](const Notification&) { posted << notes::uploadClipboard; });
    QTest::mouseClick(p.window.findChild<QPushButton*>(QStringLiteral("upload-clipboard")),
                      Qt::LeftButton);
    EXPECT_EQ(posted, QStringList{notes::uploadClipboard});
    EXPECT_FALSE(p.window.isVisible());
    EXPECT_FALSE(p.model.isActive());
    ASSERT_TRUE(history.clearDatabase());
    Clipboard::setShared(nullptr);
}

// Without the desktop's icon theme (none on the search path), every quick-dial button still
// draws its symbol, and each is named to assistive technologies, the countdown by its menu item.
TEST(StatusItemPopupWindow, TheQuickDialButtonsDrawTheirSymbolsWithoutADesktopThemeAndAreNamed) {
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({});
    UserDefaults::standard().setBool(QStringLiteral("quickdial_captureCountdown"), true);
    {
        Popover p;
        NotificationCenter::defaultCenter().post(notes::ShowPopover);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window));
        for (const QuickDialButton& entry : quickdial::buttons()) {
            SCOPED_TRACE(entry.name.toStdString());
            auto* button = p.window.findChild<QToolButton*>(QStringLiteral("quickdial-") + entry.name);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            const QImage drawn = button->icon().pixmap(QSize(16, 16)).toImage();
            int covered = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    covered += qAlpha(drawn.pixel(x, y)) > 128;
            EXPECT_GT(covered, 10) << "no symbol drawn";
            const QString name = entry.toolTip.isEmpty() ? StatusMenuModel::title(entry.name) : entry.toolTip;
            EXPECT_FALSE(name.isEmpty());
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), name);
        }
        p.model.hidePopover();
    }
    UserDefaults::standard().remove(QStringLiteral("quickdial_captureCountdown"));
    QIcon::setThemeSearchPaths(searchPaths);
}

TEST(StatusItemPopupWindow, AnEmptyHistoryShowsTheEmptyViewWhoseTextLetsClicksThrough) {
    ASSERT_TRUE(VXCoreDataService::historyStore().initCoreData());
    Popover p;
    p.icon = QRect(400, 1000, 22, 22); // a bottom panel: the popover opens above
    p.model.showPopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window));
    QWidget* empty = p.window.findChild<QWidget*>(QStringLiteral("NoUploadsView"));
    ASSERT_TRUE(empty) << "no connection: the view that offers to add one";
    ASSERT_TRUE(empty->findChild<QPushButton*>(QStringLiteral("openConnectionPreferences")));
    EXPECT_LT(p.window.geometry().bottom(), 1000);
    QTest::keyClick(&p.window, Qt::Key_Escape);
    EXPECT_FALSE(p.window.isVisible()) << "Escape closes it";
    EXPECT_FALSE(p.model.isVisible());
    const QString shot = test::binaryDir() + QStringLiteral("/tests/app/popover.png");
    EXPECT_TRUE(p.window.grab().save(shot));
}

TEST(StatusItemPopupWindow, AWorkersProgressShowsTheRingAndTheEndShowsTheTickForTwoSeconds) {
    ASSERT_TRUE(VXCoreDataService::historyStore().initCoreData());
    Popover p;
    p.model.showPopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window));
    PCProgressView* ring = p.window.progressView();
    QWidget* tick = p.window.findChild<QWidget*>(QStringLiteral("successImage"));
    ASSERT_TRUE(ring && tick);
    EXPECT_FALSE(ring->isVisible());
    std::thread worker([] {
        NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                                 Dict{{QStringLiteral("percentage"), 40}});
    });
    worker.join();
    ASSERT_TRUE(test::waitUntil([&] { return ring->isVisible(); }, 5000));
    EXPECT_DOUBLE_EQ(ring->progress(), 0.4);
    EXPECT_TRUE(test::waitUntil([&] { return !ring->isAnimating(); }, 5000));
    EXPECT_DOUBLE_EQ(ring->strokeEnd(), 0.4);
    NotificationCenter::defaultCenter().post(notes::uploadEndDone);
    ASSERT_TRUE(test::waitUntil([&] { return tick->isVisible(); }, 5000));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return !tick->isVisible(); }, 10000))
        << "the tick goes after 2 s";
}

TEST(PopoverViews, TheRingClampsAnimatesFromTheShownValueAndCentresItsCircle) {
    PCProgressView ring;
    ring.resize(20, 30);
    EXPECT_EQ(PCProgressView::circleRect(QSizeF(20, 30), 2, 2), QRectF(2.5, 7.5, 16, 16))
        << "radius 8, centred";
    ring.setProgress(1.5);
    EXPECT_EQ(ring.progress(), 1);
    EXPECT_EQ(ring.strokeEnd(), 1) << "without animation it jumps";
    ring.setProgress(-0.2);
    EXPECT_EQ(ring.progress(), 0);
    ring.setProgress(0.3, true);
    ring.setProgress(0.6, true);
    EXPECT_TRUE(ring.isAnimating());
    EXPECT_GE(ring.strokeEnd(), 0.0);
    EXPECT_EQ(ring.currentProgress(), 0.6);
    ASSERT_TRUE(test::waitUntil([&] { return !ring.isAnimating(); }, 5000));
    EXPECT_DOUBLE_EQ(ring.strokeEnd(), 0.6);
    EXPECT_NEAR(ring.duration(), 0.4, 1e-7);

    PopupMenuButtonWhite white;
    white.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&white));
    EXPECT_EQ(white.background(), QColor(Qt::white));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&white, &enter);
    EXPECT_NE(white.background(), QColor(Qt::white));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&white, &leave);
    EXPECT_EQ(white.background(), QColor(Qt::white));
}

TEST(SmallViews, TheRowMenuButtonSelectsItsRowAndOpensTheMenuAtItsPlace) {
    QStandardItemModel rows(3, 1);
    QTableView table;
    table.setModel(&rows);
    table.resize(300, 200);
    table.show();
    auto* cell = new QWidget;
    table.setIndexWidget(rows.index(1, 0), cell);
    auto* button = new VXNSMenuButton(cell);
    button->setGeometry(4, 2, 20, 16);
    QMenu menu;
    QAction* chooser = menu.addAction(QStringLiteral("Show in Connection Chooser"));
    button->setRowMenu(&menu, chooser);
    button->setTableView(&table);
    button->setShowInChooser(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QSignalSpy opening(button, &VXNSMenuButton::menuAboutToOpen);
    button->openMenu();
    ASSERT_EQ(opening.size(), 1);
    EXPECT_EQ(opening[0][0].toPoint(), cell->mapToGlobal(QPoint(4 + 35, 2 + 30)));
    EXPECT_TRUE(chooser->isChecked());
    EXPECT_TRUE(table.selectionModel()->isRowSelected(1, {}));
    menu.close();
}

TEST(SmallViews, AClickInAnAutoSelectFieldSelectsAllOfIt) {
    AutoSelectTextField field(QStringLiteral("https://x.example/abc"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(10, field.height() / 2));
    EXPECT_EQ(field.selectedText(), field.text());
}

TEST(SmallViews, ANewTextFadesInOnceAndTheSameTextTwiceAnimatesOnlyOnce) {
    QLabel label(QStringLiteral("uploading… 10 %"));
    label.show();
    EXPECT_FALSE(setAnimatedStringValue(&label, QStringLiteral("uploading… 10 %")));
    EXPECT_TRUE(setAnimatedStringValue(&label, QStringLiteral("uploading… 20 %")));
    EXPECT_FALSE(setAnimatedStringValue(&label, QStringLiteral("uploading… 20 %")))
        << "already fading to it";
    EXPECT_EQ(label.text(), QStringLiteral("uploading… 10 %")) << "the old text fades out first";
    EXPECT_TRUE(
        test::waitUntil([&] { return label.text() == QStringLiteral("uploading… 20 %"); }, 15000));
}

} // namespace

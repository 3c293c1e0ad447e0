// The popover window by the tray icon and the small shared views it is made of.
#include "TestEnvironment.h"

#include "app/StatusItemModel.h"
#include "app/StatusItemPopup.h"
#include "app/StatusMenuModel.h"
#include "app/ui/SmallViews.h"
#include "app/ui/StatusItemPopupWindow.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Popover {
    StatusItemModel item{{[] { return false; }, [] { return false; }, [] { return true; }, {}}};
    StatusMenuModel menu;
    StatusItemPopupModel model{[] { return false; }};
    QRect icon{1800, 0, 22, 22};
    StatusItemPopupWindow window{model, item, menu, [this] { return icon; }};
};

TEST(StatusItemPopupWindow, OpensUnderTheIconWithTheNewestUploadsAndItsButtonsWork) {
    HistoryStore& history = VXCoreDataService::historyStore();
    ASSERT_TRUE(history.initCoreData());
    for (const char* name : {"older.txt", "newest.png"}) {
        auto upload = history.newUpload();
        upload->originalFilename = QString::fromLatin1(name);
        upload->url = QStringLiteral("https://x.example/") + QString::fromLatin1(name);
        upload->uploadedTo = QStringLiteral("me@host");
        upload->date = QDateTime::currentDateTimeUtc().addSecs(upload->originalFilename == "older.txt" ? -60 : 0);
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
    const auto tiles = p.window.findChildren<VXRecentUploadView*>();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->tile().upload().originalFilename, QStringLiteral("newest.png"));

    // Hovering a tile shows where it went in the line that showed the time, and no row moves:
    // the hovered one keeps its height, the one below its place.
    const QString atRest = tiles[0]->secondaryText();
    EXPECT_FALSE(atRest.isEmpty());
    EXPECT_NE(atRest, QStringLiteral("me@host"));
    const QRect hovered = tiles[0]->geometry();
    const QRect below = tiles[1]->geometry();
    const QSize popover = p.window.size();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tiles[0], &enter);
    QApplication::processEvents();
    EXPECT_EQ(tiles[0]->secondaryText(), QStringLiteral("me@host"));
    EXPECT_EQ(tiles[0]->geometry(), hovered);
    EXPECT_EQ(tiles[1]->geometry(), below);
    EXPECT_EQ(p.window.size(), popover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tiles[0], &leave);
    QApplication::processEvents();
    EXPECT_EQ(tiles[0]->secondaryText(), atRest);
    EXPECT_EQ(tiles[0]->geometry(), hovered);
    QApplication::sendEvent(tiles[0], &enter);
    QTest::mouseClick(tiles[0]->findChild<QPushButton*>(QStringLiteral("cpyButton")), Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), QStringLiteral("https://x.example/newest.png"));

    // "Upload Clipboard" closes the popover and asks for the clipboard upload.
    QStringList posted;
    ScopedObserver upload(notes::uploadClipboard, [&](const Notification&) { posted << notes::uploadClipboard; });
    QTest::mouseClick(p.window.findChild<QPushButton*>(QStringLiteral("upload-clipboard")), Qt::LeftButton);
    EXPECT_EQ(posted, QStringList{notes::uploadClipboard});
    EXPECT_FALSE(p.window.isVisible());
    EXPECT_FALSE(p.model.isActive());
    ASSERT_TRUE(history.clearDatabase());
    Clipboard::setShared(nullptr);
}

TEST(StatusItemPopupWindow, AnEmptyHistoryShowsTheEmptyViewWhoseTextLetsClicksThrough) {
    ASSERT_TRUE(VXCoreDataService::historyStore().initCoreData());
    Popover p;
    p.icon = QRect(400, 1000, 22, 22); // a bottom panel: the popover opens above
    p.model.showPopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window));
    QWidget* empty = p.window.findChild<QWidget*>(QStringLiteral("noUploads"));
    ASSERT_TRUE(empty);
    auto* text = empty->findChild<VXNoEventsTextView*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_LT(p.window.geometry().bottom(), 1000);
    const QString shot = test::binaryDir() + QStringLiteral("/tests/app/popover.png");
    EXPECT_TRUE(p.window.grab().save(shot));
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
    EXPECT_FALSE(setAnimatedStringValue(&label, QStringLiteral("uploading… 20 %"))) << "already fading to it";
    EXPECT_EQ(label.text(), QStringLiteral("uploading… 10 %")) << "the old text fades out first";
    EXPECT_TRUE(test::waitUntil([&] { return label.text() == QStringLiteral("uploading… 20 %"); }, 15000));
}

} // namespace

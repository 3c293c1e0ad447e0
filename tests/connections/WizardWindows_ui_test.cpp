// The wizard and settings windows on a display: a click on the S3 tile (also on its far edges)
// shows the S3 page, the page's test sheet follows its test and Cancel closes it, ten clicks on
// the logo switch the Debug row of the settings sidebar, and the settings window opens on a
// page's row.
#include "TestEnvironment.h"
#include "connections/wizard/WizardChooserModel.h"
#include "connections/wizard/WizardWindowController.h"
#include "connections/wizard/ui/WizardPages.h"
#include "connections/wizard/ui/WizardTestSheet.h"
#include "connections/wizard/ui/WizardWindow.h"
#include "deletion/connectiontest/ConnectionTest.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/ui/SettingsWindow.h"
#include "store/ConnectionTypes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class WizardWindows : public ::testing::Test {
protected:
    void SetUp() override {
        Keyring::setShared(std::make_shared<MemoryKeyring>());
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        UserDefaults::standard().setBool(QStringLiteral("debugMenu"), false);
    }
    void TearDown() override { Keyring::setShared(nullptr); }
};

QWidget* tile(QWidget& window, const char* tag) {
    return window.findChild<QWidget*>(QStringLiteral("tile-") + QLatin1String(tag));
}

} // namespace

TEST_F(WizardWindows, AClickOnTheS3TileShowsTheS3PageAndBackReturnsToTheChooser) {
    WizardWindow window(new WizardWindowController);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.model()->pageIdentifier(), QStringLiteral("CustomCloudSelection"));
    QWidget* s3 = tile(window, "s3");
    ASSERT_TRUE(s3);
    // The far corner of the tile still counts.
    QTest::mouseClick(s3, Qt::LeftButton, Qt::NoModifier,
                      QPoint(s3->width() - 1, s3->height() - 1));
    QApplication::processEvents();
    EXPECT_EQ(window.model()->pageIdentifier(), QStringLiteral("WizardS3"));
    EXPECT_TRUE(window.findChild<QLineEdit*>(QStringLiteral("textfield_bucketname")));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("textfield_bucketname")),
                    Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(window.model()->pageIdentifier(), QStringLiteral("CustomCloudSelection"));

    // Every tile has its page now, the sign-in services' too.
    QTest::mouseClick(tile(window, "onedrive"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(window.model()->pageIdentifier(), QStringLiteral("WizardOneDrive"));
    EXPECT_TRUE(WizardChooserModel::isInside(QPointF(150, 56), QSizeF(150, 56)));
    EXPECT_FALSE(WizardChooserModel::isInside(QPointF(150.5, 10), QSizeF(150, 56)));
    EXPECT_FALSE(WizardChooserModel::isInside(QPointF(-1, 10), QSizeF(150, 56)));
}

TEST_F(WizardWindows, TheTestSheetFollowsTheTestAndCancelClosesIt) {
    std::shared_ptr<ConnectionTestRun> running;
    ConnectionTest::registerStep({QStringLiteral("s3")}, ConnectionTest::Queue::Caller,
                                 [&running](std::shared_ptr<ConnectionTestRun> run) {
                                     running = run;
                                     run->progress(QStringLiteral("Uploading test file..."));
                                 });
    WizardWindow window(new WizardWindowController, QStringLiteral("WizardS3"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.model()->pageIdentifier(), QStringLiteral("WizardS3"));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("textfield_bucketname")),
                     QStringLiteral("b"));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("textfield_accessKey")),
                     QStringLiteral("AK"));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("textfield_secretKey")),
                     QStringLiteral("SK"));
    auto* test = window.findChild<QPushButton*>(QStringLiteral("testConnectionButton"));
    QTest::mouseClick(test, Qt::LeftButton);
    QTest::qWait(50);
    auto* sheet = window.findChild<WizardTestSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(test->isEnabled());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("subtitleLabel"))->text(),
              QStringLiteral("Uploading test file..."));
    ASSERT_TRUE(running);
    running->fail(QStringLiteral("Access Denied"), QStringLiteral("403"));
    QTest::qWait(50);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("titelLabel"))->text(),
              QStringLiteral("Failed to connect"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("subtitleLabel"))->text(),
              QStringLiteral("Access Denied\n\n403"));
    EXPECT_TRUE(test->isEnabled());
    QPointer<WizardTestSheet> gone = sheet;
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                      Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(!gone || !gone->isVisible());
    EXPECT_EQ(window.model()->pageIdentifier(), QStringLiteral("WizardS3")) << "the page stays";
}

TEST_F(WizardWindows, TenLogoClicksShowTheDebugRowAndSettingsOpensOnAPagesRow) {
    SettingsWindow settings(new SettingsSplitViewController);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    auto* menu = settings.findChild<QListWidget*>(QStringLiteral("tableView"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->count(), 11);
    EXPECT_EQ(menu->currentRow(), 0);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("settingsWindowOpened")));

    WizardWindow wizard(new WizardWindowController);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QWidget* logo = wizard.findChild<QWidget*>(QStringLiteral("logoImageView"));
    ASSERT_TRUE(logo);
    for (int i = 0; i < 9; ++i)
        QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_EQ(menu->count(), 11) << "nine clicks do nothing";
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("debugMenu")));
    EXPECT_EQ(menu->count(), 12);
    EXPECT_EQ(menu->item(11)->text(), QStringLiteral("Debug"));

    SettingsWindow debug(new SettingsSplitViewController, QStringLiteral("VC_Debug"));
    debug.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&debug));
    EXPECT_EQ(debug.findChild<QListWidget*>(QStringLiteral("tableView"))->currentRow(), 11);
    settings.hide();
    debug.hide();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("settingsWindowOpened")));
}

TEST_F(WizardWindows, TheChooserHasATileForEveryTypeInGroupsThatTheSearchNarrows) {
    WizardChooserModel model;
    QStringList types;
    for (const WizardTile& tile : model.tiles())
        if (!tile.type.isEmpty())
            types << tile.type;
    for (const QString& type : conntypes::all()) {
        const bool ended = wizardtiles::endedTypes().contains(type);
        EXPECT_NE(types.contains(type), ended) << type.toStdString();
        if (!ended) {
            const auto tile = wizardtiles::forType(type);
            ASSERT_TRUE(tile) << type.toStdString();
            EXPECT_TRUE(WizardWindowController::pageForTag(tile->tag)) << type.toStdString();
        }
    }
    EXPECT_EQ(model.tiles().last().tag, QStringLiteral("import"));
    EXPECT_EQ(wizardtiles::forType(QStringLiteral("icloud"))->title,
              QStringLiteral("Folder (synced or local)"));
    EXPECT_EQ(wizardtiles::forType(QStringLiteral("wetransfer"))->tag, QStringLiteral("we"));

    const struct {
        const char* typed;
        QStringList tags;
    } searches[] = {
        {"s3", {"s3", "customs3"}},
        {"S3 comp", {"customs3"}},
        {"vgy.me", {"vgy"}},
        {"google", {"googlecloud", "drive2"}},
        {"image", {"imgbb", "imgur", "flickr", "vgy", "lensdump", "horizon"}},
        {"wetransfer", {"we"}},
        {"folder", {"icloud"}},
        {"qqzx", {}},
        {"", {}}, // everything
    };
    for (const auto& s : searches) {
        model.setFilter(QString::fromUtf8(s.typed));
        QStringList shown;
        for (int i : model.shownTiles())
            shown << model.tiles().at(i).tag;
        if (QString::fromUtf8(s.typed).isEmpty())
            EXPECT_EQ(shown.size(), model.tiles().size());
        else
            EXPECT_EQ(shown, s.tags) << s.typed;
    }
}

TEST_F(WizardWindows, TheChooserSearchesAsOneTypesScrollsWhenNarrowAndTheKeysChooseATile) {
    WizardWindow window(new WizardWindowController);
    window.resize(860, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("search"));
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->hasFocus());
    auto* page = window.findChild<WizardChooserPage*>();
    ASSERT_TRUE(page);
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("tiles"));
    ASSERT_TRUE(scroll);
    const auto inside = [&] {
        // Every tile shown lies wholly within the scrolled area's width.
        for (QWidget* t : scroll->widget()->findChildren<WizardHoverViewCustom*>())
            if (t->isVisible() && t->mapTo(scroll->viewport(), QPoint(t->width(), 0)).x() >
                                      scroll->viewport()->width())
                return false;
        return true;
    };
    QApplication::processEvents();
    EXPECT_GE(page->columns(), 2);
    EXPECT_TRUE(inside());
    window.resize(480, 400);
    QApplication::processEvents();
    EXPECT_EQ(page->columns(), 1);
    EXPECT_TRUE(inside());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << "a narrow window scrolls";

    QTest::keyClicks(search, QStringLiteral("image"));
    QApplication::processEvents();
    EXPECT_FALSE(tile(window, "s3")->isVisible());
    EXPECT_TRUE(tile(window, "imgbb")->isVisible());
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("group-0"))->isVisible());
    // Down to the first tile, on to the next, Return chooses it.
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(tile(window, "imgbb")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(tile(window, "imgur")->hasFocus()) << "one column: down is the next tile";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(search->hasFocus()) << "up from the first row";
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(window.model()->pageIdentifier(), QStringLiteral("WizardImgur"));

    // A search without a match says so and chooses nothing.
    window.model()->reset();
    QApplication::processEvents();
    search = window.findChild<QLineEdit*>(QStringLiteral("search"));
    QTest::keyClicks(search, QStringLiteral("qqzx"));
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("noMatch"))->isVisible());
    QTest::keyClick(search, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(window.model()->pageIdentifier(), QStringLiteral("CustomCloudSelection"));
}

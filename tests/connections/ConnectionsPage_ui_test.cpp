// The Connections page on a display: the row controls dim until the pointer is over the row, a
// right click selects its row and opens the row menu, a drop between rows reorders the list,
// and the rename sheet renames only through Save.
#include "TestEnvironment.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "connections/list/ui/ConnectionEditSheet.h"
#include "connections/list/ui/ConnectionsPage.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/ProcessRunner.h"
#include "platform/SecureDefaults.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ShortcutRecorder.h"
#include "platform/ui/VXNSMenuButton.h"
#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class ConnectionsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Keyring::setShared(std::make_shared<MemoryKeyring>());
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        VXCoreDataService::sharedInstance().saveConnections({});
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(
                ConnectionEditor::standard().create({QStringLiteral("sftp"),
                                                     QString::fromLatin1(name),
                                                     {{QStringLiteral("showInChooser"), true}},
                                                     {}}));
        model = new SettingsConnectionsViewController;
        page = std::make_unique<ConnectionsPage>(model);
        model->setParent(page.get());
        page->resize(640, 400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        page.reset();
        Keyring::setShared(nullptr);
    }
    VXConnectionTableImageCellView* row(int r) {
        return page->findChild<VXConnectionTableImageCellView*>(
            QStringLiteral("connectionRow-%1").arg(r));
    }
    QStringList names() {
        QStringList n;
        for (int r = 0; r < model->rowCount(); ++r)
            n << model->row(r).value(QStringLiteral("name")).toString();
        return n;
    }

    SettingsConnectionsViewController* model = nullptr;
    std::unique_ptr<ConnectionsPage> page;
};

TEST_F(ConnectionsPageTest, ControlsDimUntilHoverAndRightClickOpensTheRowMenu) {
    ASSERT_TRUE(row(2));
    EXPECT_EQ(page->table()->verticalHeader()->defaultSectionSize(), 40);
    EXPECT_EQ(row(1)->controlsOpacityPercent(), 50);
    // Each control shows its whole symbol, nothing cut beside it (the menu button's text was
    // cut to two dots).
    for (const char* name : {"settingsButton", "credentialsButton", "menuButton"}) {
        auto* control = row(1)->findChild<VXNSMenuButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->icon().isNull()) << name;
        EXPECT_LE(control->iconSize().width() +
                      control->fontMetrics().horizontalAdvance(control->text()),
                  control->width())
            << name;
    }
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row(1), &enter);
    EXPECT_EQ(row(1)->controlsOpacityPercent(), 100);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row(1), &leave);
    EXPECT_EQ(row(1)->controlsOpacityPercent(), 50);

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                            row(2)->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(row(2), &click);
    EXPECT_EQ(model->selectedRow(), 2);
    EXPECT_TRUE(page->rowMenu()->isVisible());
    // Its show-in-chooser item carries the row's state.
    auto* chooserItem =
        page->rowMenu()->findChild<QAction*>(QStringLiteral("showInChooserMenuItem"));
    ASSERT_TRUE(chooserItem);
    EXPECT_TRUE(chooserItem->isChecked());
    page->rowMenu()->hide();
}

TEST_F(ConnectionsPageTest, ADropBelowTheThirdRowMovesTheFirstToTheEnd) {
    model->selectRow(0);
    QMimeData mime;
    mime.setData(SettingsConnectionsViewController::kDragMimeType, model->dragData({0}));
    const QRect third = page->table()->visualRect(page->table()->model()->index(2, 0));
    const QPoint below(third.center().x(), third.bottom() + 10);
    // Qt delivers a drop only within a drag it runs itself; the page's drop handling is called
    // as the drag's end calls it.
    EXPECT_TRUE(page->dropAt(&mime, below));
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // The selection went with the dragged row, in the model and on the table.
    EXPECT_EQ(model->selectedRow(), 2);
    QApplication::processEvents();
    const QModelIndexList selected = page->table()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 2);
    // Data of another kind is refused.
    QMimeData other;
    other.setText(QStringLiteral("A"));
    EXPECT_FALSE(page->dropAt(&other, below));
    EXPECT_EQ(names().last(), QStringLiteral("A"));
}

TEST_F(ConnectionsPageTest, RenameSheetAppliesOnlyOnSave) {
    model->renameConnection(0);
    ASSERT_TRUE(page->sheet());
    auto* field = page->sheet()->findChild<QLineEdit*>(QStringLiteral("connectionName"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("A"));
    field->setText(QStringLiteral("Renamed"));
    page->sheet()->reject();
    QApplication::processEvents();
    EXPECT_EQ(names().first(), QStringLiteral("A"));

    model->renameConnection(0);
    ASSERT_TRUE(page->sheet());
    page->sheet()
        ->findChild<QLineEdit*>(QStringLiteral("connectionName"))
        ->setText(QStringLiteral("Hi"));
    page->sheet()->accept();
    QApplication::processEvents();
    EXPECT_EQ(names().first(), QStringLiteral("Hi"));
}

TEST_F(ConnectionsPageTest, PreferencesPanelSavesOnlyOnSaveAndDisablesLandingControls) {
    const QString key = model->row(0).value(QStringLiteral("key")).toString();
    model->editPreferences(0);
    ASSERT_TRUE(page->sheet());
    auto* shortener = page->sheet()->findChild<QComboBox*>(QStringLiteral("popupShortener"));
    ASSERT_TRUE(shortener);
    EXPECT_TRUE(page->sheet()->findChild<QComboBox*>(QStringLiteral("popupDesign"))->isEnabled());
    shortener->setCurrentIndex(shortener->findText(QStringLiteral("TinyURL")));
    page->sheet()->reject();
    QApplication::processEvents();
    const QString stored = QStringLiteral("shortener_5[%1]").arg(key);
    EXPECT_FALSE(UserDefaults::standard().contains(stored));

    model->editPreferences(0);
    shortener = page->sheet()->findChild<QComboBox*>(QStringLiteral("popupShortener"));
    shortener->setCurrentIndex(shortener->findText(QStringLiteral("TinyURL")));
    page->sheet()->accept();
    QApplication::processEvents();
    EXPECT_EQ(UserDefaults::standard().integerForKey(stored), 7);

    Dict dropbox = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    dropbox.insert(connkeys::uploadMethod, QStringLiteral("dropbox"));
    Dict all = VXCoreDataService::sharedInstance().getConnections();
    all.insert(key, dropbox);
    VXCoreDataService::sharedInstance().saveConnections(all);
    model->editPreferences(0);
    for (const char* name : {"segmentedLandingpage", "segmentedEncryption", "popupDesign"})
        EXPECT_FALSE(page->sheet()->findChild<QComboBox*>(QString::fromLatin1(name))->isEnabled())
            << name;
    page->sheet()->reject();
}

TEST_F(ConnectionsPageTest, ShortcutSheetShowsTheRecordsShortcutAndStoresOnlyOnSave) {
    const QString key = model->row(0).value(QStringLiteral("key")).toString();
    const Shortcut s = Shortcut::fromText(QStringLiteral("ctrl+alt+k")).value();
    ASSERT_TRUE(model->storeShortcut(key, s));
    auto stored = [&] {
        return VXCoreDataService::sharedInstance()
            .getConnectionWithKey(key)
            .value(QStringLiteral("shortcutData"))
            .toByteArray();
    };
    for (const bool save : {false, true}) {
        model->shortcut(0);
        ASSERT_TRUE(page->sheet());
        auto* recorder =
            page->sheet()->findChild<ShortcutRecorder*>(QStringLiteral("shortcutView"));
        ASSERT_TRUE(recorder);
        EXPECT_EQ(recorder->model()->shortcut(), s);
        recorder->model()->clear();
        if (save)
            page->sheet()->accept();
        else
            page->sheet()->reject();
        QApplication::processEvents();
        EXPECT_EQ(stored().isEmpty(), save);
    }
    model->shortcut(0);
    EXPECT_FALSE(page->sheet()->findChild<ShortcutRecorder*>()->model()->hasShortcut());
    page->sheet()->reject();
}

// The pointer and buttons of the display, moved by xdotool as a person would move them.
class ConnectionsPageWithAMouse : public ConnectionsPageTest {
protected:
    void SetUp() override {
        if (ProcessRunner::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X display";
        ConnectionsPageTest::SetUp();
        page->raise();
        page->activateWindow();
    }
    static QStringList at(const QPoint& global) {
        return {QStringLiteral("mousemove"), QString::number(global.x()),
                QString::number(global.y())};
    }
    // Runs one xdotool command line while this process goes on handling its events (a drag
    // runs an event loop of its own until the button is released).
    bool xdotool(const QStringList& arguments) {
        QProcess run;
        run.start(QStringLiteral("xdotool"), arguments);
        if (!run.waitForStarted(10000))
            return false;
        const bool ended =
            test::waitUntil([&] { return run.state() == QProcess::NotRunning; }, 30000);
        return ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }
    QPoint centreOf(QWidget* w) const { return w->mapToGlobal(w->rect().center()); }
};

TEST_F(ConnectionsPageWithAMouse, HoverRightClickAndADragBelowTheLastRow) {
    ASSERT_TRUE(row(2));
    // Hovering a row brings its controls up; leaving it dims them again.
    ASSERT_TRUE(xdotool(at(centreOf(row(1)))));
    EXPECT_TRUE(test::waitUntil([&] { return row(1)->controlsOpacityPercent() == 100; }));
    EXPECT_EQ(row(0)->controlsOpacityPercent(), 50);
    ASSERT_TRUE(xdotool(at(centreOf(row(2)))));
    EXPECT_TRUE(test::waitUntil([&] { return row(2)->controlsOpacityPercent() == 100; }));
    EXPECT_TRUE(test::waitUntil([&] { return row(1)->controlsOpacityPercent() == 50; }));

    // A right click selects the row under the pointer and opens the row menu there.
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(test::waitUntil([&] { return page->rowMenu()->isVisible(); }));
    EXPECT_EQ(model->selectedRow(), 2);
    page->rowMenu()->hide();
    QApplication::processEvents();

    // Pressed on the first row's name, dragged down in steps and let go below the third.
    const QPoint start = row(0)->name->mapToGlobal(row(0)->name->rect().center());
    const QRect third = page->table()->visualRect(page->table()->model()->index(2, 0));
    const QPoint end =
        page->table()->viewport()->mapToGlobal(QPoint(third.center().x(), third.bottom() + 12));
    QStringList drag = at(start);
    drag << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int step = 1; step <= 6; ++step) {
        const QPoint p = start + (end - start) * step / 6;
        drag << QStringLiteral("sleep") << QStringLiteral("0.15") << at(p);
    }
    drag << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    ASSERT_TRUE(xdotool(drag));
    EXPECT_TRUE(test::waitUntil([&] {
        return names() ==
               QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")};
    })) << names().join(QLatin1Char(',')).toStdString();
}

TEST_F(ConnectionsPageTest, TheEditSheetOfAKeyIsItsPageWithTheRecord) {
    const QString key = model->row(1).value(QStringLiteral("key")).toString();
    std::unique_ptr<QDialog> sheet(connectioneditsheet::forKey(key));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("B"));
    auto* pageModel = sheet->findChild<WizardManageConnectionViewController*>();
    ASSERT_TRUE(pageModel);
    EXPECT_EQ(dict::getString(pageModel->connection(), connkeys::key), key);
    EXPECT_TRUE(pageModel->dismiss()) << "an editing sheet, not a wizard page";

    EXPECT_FALSE(connectioneditsheet::forKey(QStringLiteral("no-such-key")));
    EXPECT_FALSE(connectioneditsheet::forKey(QString()));
}

} // namespace

#include "HistoryFixture.h"
#include "ProcessRun.h"
#include "RecordingAlerts.h"
#include "peers/XvfbDisplay.h"
#include "history/VXHistoryViewController.h"
#include "history/ui/HistoryQueryEditorSheet.h"
#include "history/ui/ListHistoryListView.h"
#include "history/ui/ListHistoryWindow.h"
#include "history/ui/VXHistoryTableImageCellView.h"
#include "popover/ui/VXPreviewImageView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace sv;
using namespace sv::test;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class ListHistoryWindowTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        add({{QStringLiteral("a.png")},
             {QStringLiteral("b.txt"), QStringLiteral("B")},
             {QStringLiteral("c.png")}});
        m_connections =
            Dict{{QStringLiteral("A"), Dict{{QStringLiteral("name"), QStringLiteral("Server A")}}},
                 {QStringLiteral("B"), Dict{{QStringLiteral("name"), QStringLiteral("Bucket B")}}}};
    }
    void TearDown() override {
        delete m_window.data();
        HistoryFixture::TearDown();
    }
    ListHistoryWindow* open() {
        ListHistoryServices s;
        s.store = m_store.get();
        s.center = &m_center;
        s.alerts = m_alerts;
        s.connectionWithKey = [this](const QString& key) {
            return dict::toDict(m_connections.value(key));
        };
        s.isUploading = [] { return false; };
        s.openUrl = [this](const QUrl& url) { m_opened << QString::fromUtf8(url.toEncoded()); };
        s.menu.rows = [](const HistoryStore::UploadPtr& u) {
            return std::vector<MenuRow>{
                {QStringLiteral("name"), u->originalFilename, {}, {}, false},
                {QStringLiteral("copy"), QStringLiteral("Copy URL")}};
        };
        s.menu.perform = [this](const HistoryStore::UploadPtr& u, const QString& name) {
            m_performed << name + QLatin1Char(':') + u->originalFilename;
            return true;
        };
        m_window = new ListHistoryWindow(new VXHistoryViewController(s));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        return m_window;
    }
    QRect rowRect(int row) {
        return m_window->list()->visualRect(m_window->list()->model()->index(row, 0));
    }
    QStringList outlineEntries(int section) {
        QStringList out;
        QTreeWidgetItem* header = m_window->outline()->topLevelItem(section);
        for (int i = 0; header && i < header->childCount(); ++i)
            out << header->child(i)->text(0);
        return out;
    }

    std::shared_ptr<RecordingAlerts> m_alerts = std::make_shared<RecordingAlerts>();
    QPointer<ListHistoryWindow> m_window;
    QStringList m_opened, m_performed;
};

TEST_F(ListHistoryWindowTest, ShowsTheCountTheOutlineAndTheRows) {
    ListHistoryWindow* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("History"));
    auto* subtitle = w->findChild<QLabel*>(QStringLiteral("subtitle"));
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->text(), QStringLiteral("3 uploads"));
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("countLabel"))->isVisible());
    EXPECT_EQ(w->list()->model()->rowCount(), 3);
    ASSERT_TRUE(waitFor([w] { return w->outline()->topLevelItemCount() == 2; }));
    // The entries come once the outline's read is back, after the first paint.
    ASSERT_TRUE(waitFor([this] { return !outlineEntries(1).isEmpty(); }));
    EXPECT_EQ(w->outline()->topLevelItem(0)->text(0), QStringLiteral("File Type"));
    EXPECT_EQ(w->outline()->topLevelItem(1)->text(0), QStringLiteral("Connection"));
    EXPECT_TRUE(w->outline()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(outlineEntries(0), QStringList({"png", "txt"}));
    EXPECT_EQ(outlineEntries(1), QStringList({"Server A", "Bucket B"}));
    // Section headers cannot be chosen.
    EXPECT_FALSE(w->outline()->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
}

TEST_F(ListHistoryWindowTest, OutlineAndSearchFieldNarrowTheList) {
    ListHistoryWindow* w = open();
    ASSERT_TRUE(waitFor([w] { return w->outline()->topLevelItemCount() == 2; }));
    ASSERT_TRUE(waitFor([this] { return !outlineEntries(1).isEmpty(); }));
    w->outline()->topLevelItem(1)->child(1)->setSelected(true); // Bucket B
    EXPECT_EQ(w->list()->model()->rowCount(), 1);
    EXPECT_EQ(w->model()->recordAt(0)->originalFilename, QStringLiteral("b.txt"));
    // The outline keeps its entries while a filter is in force.
    EXPECT_EQ(outlineEntries(0), QStringList({"png", "txt"}));
    w->outline()->clearSelection();
    EXPECT_EQ(w->list()->model()->rowCount(), 3);

    QTest::keyClicks(w->searchField(), QStringLiteral("c."));
    QTest::keyClick(w->searchField(), Qt::Key_Return);
    EXPECT_EQ(w->list()->model()->rowCount(), 1);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("subtitle"))->text(),
              QStringLiteral("1 upload"));
    w->searchField()->clear();
    EXPECT_EQ(w->list()->model()->rowCount(), 3);
}

TEST_F(ListHistoryWindowTest, TheQueryEditorSearchesAndTheUntouchedDefaultIsNoQuery) {
    ListHistoryWindow* w = open();
    w->filterButton()->click();
    ASSERT_TRUE(waitFor([w] { return w->editorSheet() && w->editorSheet()->isVisible(); }));
    w->editorSheet()->searchButton()->click();
    ASSERT_TRUE(waitFor([w] { return !w->editorSheet(); }));
    EXPECT_EQ(w->filterButton()->property("image").toString(), QStringLiteral("ic-filter-new"));
    EXPECT_EQ(w->list()->model()->rowCount(), 3);

    w->filterButton()->click();
    ASSERT_TRUE(waitFor([w] { return w->editorSheet() && w->editorSheet()->isVisible(); }));
    HistoryQueryEditorSheet* sheet = w->editorSheet();
    auto* value = sheet->rowsBox()->findChild<QLineEdit*>(QStringLiteral("value"));
    ASSERT_TRUE(value);
    QTest::keyClicks(value, QStringLiteral(".txt"));
    EXPECT_EQ(sheet->queryField()->text(), QStringLiteral("originalFilename CONTAINS \".txt\""));
    auto* negated = sheet->rowsBox()->findChild<QCheckBox*>(QStringLiteral("not"));
    ASSERT_TRUE(negated);
    negated->click();
    EXPECT_EQ(sheet->queryField()->text(),
              QStringLiteral("NOT (originalFilename CONTAINS \".txt\")"));
    sheet->searchButton()->click();
    ASSERT_TRUE(waitFor([w] { return !w->editorSheet(); }));
    EXPECT_EQ(w->filterButton()->property("image").toString(),
              QStringLiteral("ic-filter-active-new"));
    EXPECT_EQ(w->list()->model()->rowCount(), 2);

    // A text that does not read keeps the sheet open with its reason.
    w->filterButton()->click();
    ASSERT_TRUE(waitFor([w] { return w->editorSheet() && w->editorSheet()->isVisible(); }));
    sheet = w->editorSheet();
    sheet->queryField()->setText(QStringLiteral("date > \"someday\""));
    sheet->searchButton()->click();
    auto* error = sheet->findChild<QLabel*>(QStringLiteral("error"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().contains(QStringLiteral("is not a date")));
    EXPECT_TRUE(w->editorSheet());
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([w] { return !w->editorSheet(); }));
    EXPECT_EQ(w->list()->model()->rowCount(), 2);
    w->findChild<QToolButton*>(QStringLiteral("resetFilter"))->click();
    EXPECT_EQ(w->list()->model()->rowCount(), 3);
}

TEST_F(ListHistoryWindowTest, ARightClickShowsTheRecordsMenuThroughTheOneSeam) {
    ListHistoryWindow* w = open();
    const QRect row = rowRect(1);
    QTest::mouseClick(w->list()->viewport(), Qt::RightButton, {}, row.center() + QPoint(40, 0));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] {
        menu = w->findChild<QMenu*>(QStringLiteral("uploadMenu"));
        return menu && menu->isVisible();
    }));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("b.txt"));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    menu->actions().at(1)->trigger();
    EXPECT_EQ(m_performed, QStringList({"copy:b.txt"}));
    menu->close();

    // The row's menu button opens the same menu for its row.
    const QRect button = VXHistoryTableImageCellView::menuRect(rowRect(0));
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(waitFor([&] {
        menu = w->findChild<QMenu*>(QStringLiteral("uploadMenu"));
        return menu && menu->isVisible() && menu->actions().value(0) &&
               menu->actions().at(0)->text() == QStringLiteral("c.png");
    }));
    menu->close();
}

TEST_F(ListHistoryWindowTest, TheHoverPreviewLiesOverTheRowsPicture) {
    ListHistoryWindow* w = open();
    const QRect picture = VXHistoryTableImageCellView::previewRect(rowRect(2));
    QTest::mouseMove(w->list()->viewport(), picture.center());
    ASSERT_TRUE(waitFor([w] { return w->list()->previewRow() == 2; }));
    EXPECT_TRUE(w->list()->preview()->isVisible());
    EXPECT_EQ(w->list()->preview()->geometry(), picture);
    EXPECT_FALSE(w->list()->preview()->image().isNull());
}

// Run in a process of its own (the scale is read when the application starts), by the tests
// after it: at the size the window opens with, every row's date is written whole, in a column
// that holds the widest date of the user's locale.
TEST_F(ListHistoryWindowTest, DISABLED_DatesFitTheirColumnAtThisScale) {
    ListHistoryWindow* w = open();
    EXPECT_LE(w->frameGeometry().width(), w->screen()->availableGeometry().width());
    ListHistoryRowsModel* rows = w->model()->rows();
    ASSERT_EQ(rows->rowCount(), 3);
    const QFont detail = VXHistoryTableImageCellView::detailFont(w->list()->font());
    const QFontMetrics metrics(detail);
    for (int row = 0; row < rows->rowCount(); ++row) {
        const ListHistoryRowLook look = rows->look(row);
        const QRect date = VXHistoryTableImageCellView::dateRect(rowRect(row), w->list()->font(), look);
        EXPECT_GE(date.width(), metrics.horizontalAdvance(look.date)) << look.date.toStdString();
        EXPECT_GE(date.width(), VXHistoryTableImageCellView::dateColumnWidth(detail)) << row;
        // The connection's name follows the date, within the row.
        EXPECT_LT(date.right(), VXHistoryTableImageCellView::menuRect(rowRect(row)).left()) << row;
    }
}

void runDatesAtScale(const QString& scale) {
    test::XvfbDisplay display;
    if (Status started = display.start(QStringLiteral("1280x800x24")); !started)
        GTEST_SKIP() << started.error().message.toStdString();
    QProcessEnvironment env = display.environment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const auto run = test::runProcess(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ListHistoryWindowTest.DISABLED_DatesFitTheirColumnAtThisScale"),
         QStringLiteral("--gtest_also_run_disabled_tests")},
        {}, true, env, 120000);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test")) << run.out.toStdString();
}

TEST(ListHistoryDates, FitTheirColumnAtTheUsualScale) {
    runDatesAtScale(QStringLiteral("1"));
}

TEST(ListHistoryDates, FitTheirColumnAtTwiceTheScale) {
    runDatesAtScale(QStringLiteral("2"));
}

} // namespace

// The scheduled-deletions window on the screen: its empty state, the table with its search in
// the tool bar, the row buttons under the mouse, the row's menu, and what closing and opening
// again does to the list.
#include "HistoryFixture.h"
#include "history/ScheduledDeletionsViewModel.h"
#include "history/ui/ScheduledDeletionsWindow.h"
#include "platform/NotificationNames.h"
#include "platform/ui/ActionTableView.h"
#include "platform/ui/EmptyStateView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>

using namespace sv;
using namespace sv::test;

namespace {

class ScheduledDeletionsWindowTest : public HistoryFixture {
protected:
    void TearDown() override {
        delete m_window.data();
        HistoryFixture::TearDown();
    }
    void schedule(const QString& name, int days, qint64 type = 1) {
        auto u = m_store->newUpload();
        u->originalFilename = name;
        u->identifier = QStringLiteral("id-") + name;
        u->url = QStringLiteral("https://x.test/") + name;
        u->date = QDateTime::fromMSecsSinceEpoch(m_msecs += 1000, Qt::UTC);
        u->autodeleteType = type;
        u->autodeleteDate = QDateTime::currentDateTimeUtc().addDays(days);
        ASSERT_TRUE(m_store->save());
    }
    ScheduledDeletionsWindow* open() {
        ScheduledDeletionsServices s = ScheduledDeletionsServices::standard(*m_store);
        s.center = &m_center;
        s.connection = [](const QString&) { return Dict(); };
        s.showUploadInHistory = [this](const QString& id) { m_shown << id; };
        s.openUrl = [this](const QUrl& url) { m_opened << url.toString(); };
        m_window = new ScheduledDeletionsWindow(new ScheduledDeletionsViewModel(std::move(s)));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        return m_window;
    }
    QString cell(int row, int column) const {
        return m_window->table()->model()->index(row, column).data().toString();
    }
    void click(int row, const QString& action) {
        ActionTableView* table = m_window->table();
        const QRect rect = table->actionRect(row, action);
        ASSERT_FALSE(rect.isEmpty()) << action.toStdString();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QPointer<ScheduledDeletionsWindow> m_window;
    QStringList m_shown;
    QStringList m_opened;
};

TEST_F(ScheduledDeletionsWindowTest, NothingScheduledShowsTheEmptyStateWithoutTheSearch) {
    ScheduledDeletionsWindow* window = open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scheduled Automatic File Deletions"));
    EXPECT_TRUE(window->emptyState()->isVisible());
    EXPECT_FALSE(window->table()->isVisible());
    EXPECT_FALSE(window->toolBar()->isVisible());
    EXPECT_EQ(window->emptyState()->titleLabel()->text(), QStringLiteral("No Results"));
    EXPECT_EQ(window->emptyState()->textLabel()->text(),
              QStringLiteral("No uploaded files are currently scheduled for automatic deletion."));
    EXPECT_EQ(window->emptyState()->symbol(), QStringLiteral("alarm"));
    EXPECT_GE(window->width(), 660);
    EXPECT_GE(window->height(), 480);
}

TEST_F(ScheduledDeletionsWindowTest, TheSearchFiltersOnReturnAndAnEmptiedFieldShowsAll) {
    schedule(QStringLiteral("a.png"), 1);
    schedule(QStringLiteral("b.txt"), 2, 2);
    ScheduledDeletionsWindow* window = open();
    ASSERT_TRUE(window->table()->isVisible());
    ASSERT_TRUE(window->toolBar()->isVisible());
    EXPECT_EQ(window->table()->model()->rowCount(), 2);
    EXPECT_EQ(cell(1, 1), QStringLiteral("History & Server"));
    EXPECT_EQ(window->searchField()->placeholderText(), QStringLiteral("Search for filename or URL"));

    QTest::keyClicks(window->searchField(), QStringLiteral("PNG"));
    EXPECT_EQ(window->table()->model()->rowCount(), 2) << "typing alone leaves the list";
    QTest::keyClick(window->searchField(), Qt::Key_Return);
    ASSERT_EQ(window->table()->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 3), QStringLiteral("a.png"));

    QTest::keyClicks(window->searchField(), QStringLiteral("zzz"));
    QTest::keyClick(window->searchField(), Qt::Key_Return);
    EXPECT_EQ(window->table()->model()->rowCount(), 0);
    EXPECT_TRUE(window->table()->isVisible()) << "a search without matches keeps the table";

    window->searchField()->clear();
    EXPECT_EQ(window->table()->model()->rowCount(), 2);
}

TEST_F(ScheduledDeletionsWindowTest, TheRowButtonsShowTheUploadOpenTheLinkAndTheMenuCancels) {
    schedule(QStringLiteral("a.png"), 1);
    schedule(QStringLiteral("b.png"), 2);
    ScheduledDeletionsWindow* window = open();
    click(1, QStringLiteral("showInHistory"));
    click(0, QStringLiteral("openUrl"));
    EXPECT_EQ(m_shown, QStringList{"id-b.png"});
    EXPECT_EQ(m_opened, QStringList{"https://x.test/a.png"});

    int reloads = 0;
    ScopedObserver counter(notes::reloadHistory, [&reloads](const Notification&) { ++reloads; }, m_center);
    QMenu* menu = window->menuForRow(0);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Remove scheduled deletion"));
    menu->actions().first()->trigger();
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(window->table()->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 3), QStringLiteral("b.png"));
    EXPECT_EQ(m_store->uploadById(QStringLiteral("id-a.png"))->autodeleteType, 0);
    delete menu;

    // The button of the remaining row opens the menu of that row under the mouse.
    click(0, QStringLiteral("menu"));
    QMenu* shown = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return shown != nullptr;
    }));
    if (shown)
        shown->close();
}

TEST_F(ScheduledDeletionsWindowTest, ClosingLetsTheListGoAndReopeningReadsTheStoreAgain) {
    schedule(QStringLiteral("a.png"), 1);
    ScheduledDeletionsWindow* window = open();
    EXPECT_EQ(window->model()->uploads().size(), 1);
    window->close();
    EXPECT_TRUE(window->model()->uploads().isEmpty());
    m_center.post(notes::reloadHistory);
    EXPECT_TRUE(window->model()->uploads().isEmpty()) << "a closed window follows nothing";
    schedule(QStringLiteral("b.png"), 2);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->table()->model()->rowCount(), 2);
}

} // namespace

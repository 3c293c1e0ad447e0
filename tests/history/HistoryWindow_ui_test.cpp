#include "HistoryFixture.h"
#include "RecordingAlerts.h"
#include "history/HistoryWindowModel.h"
#include "history/ui/HistoryListView.h"
#include "history/ui/HistoryRowDelegate.h"
#include "history/ui/HistorySidebar.h"
#include "history/ui/HistoryWindow.h"
#include "links/LinkCopy.h"
#include "platform/Clipboard.h"
#include "platform/ui/SymbolIcons.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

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

class HistoryWindowTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}});
    }
    void TearDown() override {
        delete m_window.data();
        HistoryFixture::TearDown();
    }
    HistoryWindow* open(HistoryActionServices services = {}) {
        if (!services.copy) {
            services.copy = [this](const QString& text) { m_copied << text; };
            services.copyThenShorten = [this](const QString& text, LinkCopyOptions) { m_copied << text; };
            services.notify = [](const QString&) {};
        }
        m_window = new HistoryWindow(new HistoryWindowModel(model(), services, m_alerts));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        return m_window;
    }
    QRect rowRect(int row) { return m_window->list()->visualRect(m_window->list()->model()->index(row, 0)); }

    std::shared_ptr<RecordingAlerts> m_alerts = std::make_shared<RecordingAlerts>();
    QPointer<HistoryWindow> m_window;
    QStringList m_copied;
};

bool isSectionTitle(const QTreeWidgetItem* item) {
    return item && !item->parent();
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of `rect` in `drawn` differ from the application's drawing of `symbol` in
// `ink` over `paper`: where the drawing covers a pixel (nearly) whole it must be the ink, where it
// leaves it bare the paper.
int glyphMismatches(const QImage& drawn, const QRect& rect, const QString& symbol, const QColor& ink,
                    const QColor& paper) {
    const qreal dpr = drawn.devicePixelRatio();
    const QRect pixels(QPoint(qRound(rect.left() * dpr), qRound(rect.top() * dpr)), rect.size() * dpr);
    const QImage glyph =
        symbolicons::paintedIcon(symbol, Qt::black, rect.width()).pixmap(rect.size(), dpr).toImage();
    if (glyph.isNull())
        return pixels.width() * pixels.height();
    int wrong = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const int coverage = qAlpha(glyph.pixel(x, y));
            const QColor at = drawn.pixelColor(pixels.left() + x, pixels.top() + y);
            if ((coverage >= 230 && !near(at, ink, 70)) || (coverage == 0 && !near(at, paper, 30)))
                ++wrong;
        }
    return wrong;
}

TEST_F(HistoryWindowTest, TheWindowShowsTheHistoryAndCtrlWClosesIt) {
    HistoryWindow* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Upload History"));
    EXPECT_GE(w->width(), 830);
    EXPECT_GE(w->height(), 600);
    EXPECT_EQ(w->sidebar()->sectionTitles(), QStringList({"TAGS", "FILE TYPES", "CONNECTIONS"}));
    EXPECT_GE(w->sidebar()->width(), 150);
    EXPECT_LE(w->sidebar()->width(), 300);
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->searchField()->placeholderText(), QStringLiteral("Search for file name or URL"));

    // Typing alone filters nothing; Return does; emptying the field shows everything again.
    QTest::keyClicks(w->searchField(), QStringLiteral("png"));
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("3"));
    QTest::keyClick(w->searchField(), Qt::Key_Return);
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("2"));
    w->searchField()->clear();
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("3"));

    // A file type chosen in the sidebar filters the list; nothing matching shows the notice.
    QTreeWidgetItem* txt = nullptr;
    for (QTreeWidgetItem* row : w->sidebar()->findItems(QStringLiteral("txt"), Qt::MatchContains | Qt::MatchRecursive))
        txt = row;
    ASSERT_TRUE(txt);
    txt->setSelected(true);
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("1"));
    QTest::keyClicks(w->searchField(), QStringLiteral("png"));
    QTest::keyClick(w->searchField(), Qt::Key_Return);
    auto* pane = w->findChild<QStackedWidget*>();
    EXPECT_EQ(pane->currentWidget()->objectName(), QStringLiteral("emptyNotice"));
    w->searchField()->clear();
    EXPECT_EQ(pane->currentWidget()->objectName(), QStringLiteral("uploads"));

    // Ctrl+W closes the window from the search field as from the list.
    w->searchField()->setFocus();
    w->activateWindow();
    QTest::keySequence(w, QKeySequence::Close);
    EXPECT_TRUE(waitFor([&] { return !w->isVisible(); }));
}

TEST_F(HistoryWindowTest,
       ARightClickOnATagOpensItsMenuWithoutFilteringAndTheRowButtonsSayWhatTheyDo) {
    model()->createTag(QStringLiteral("Work"));
    HistoryWindow* w = open();
    QTreeWidgetItem* work = nullptr;
    ASSERT_TRUE(waitFor([&] {
        const auto found =
            w->sidebar()->findItems(QStringLiteral("Work"), Qt::MatchContains | Qt::MatchRecursive);
        work = found.isEmpty() ? nullptr : found.first();
        return work != nullptr;
    }));
    const QRect row = w->sidebar()->visualItemRect(work);
    QTest::mouseClick(w->sidebar()->viewport(), Qt::RightButton, {}, row.center());
    // The menu follows, as the window system sends it after the click.
    QContextMenuEvent context(QContextMenuEvent::Mouse, row.center(),
                              w->sidebar()->viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(w->sidebar()->viewport(), &context);
    QMenu* menu = nullptr;
    EXPECT_TRUE(waitFor([&] {
        return (menu = w->findChild<QMenu*>(QStringLiteral("tagRowMenu"))) && menu->isVisible();
    }));
    EXPECT_FALSE(work->isSelected());
    EXPECT_TRUE(w->model()->selectedFileTypes().isEmpty());
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("3"));
    if (menu)
        menu->close();

    // Each of a row's three buttons tells what it does.
    const QRect first = rowRect(0);
    const QStringList helps = {QStringLiteral("Copy URL to clipboard"),
                               QStringLiteral("Open URL in browser"),
                               QStringLiteral("Delete from server")};
    for (int b = 0; b < 3; ++b) {
        const QPoint at = HistoryRowDelegate::buttonRect(first, b).center();
        QHelpEvent help(QEvent::ToolTip, at, w->list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(w->list()->viewport(), &help);
        EXPECT_TRUE(waitFor([&] { return QToolTip::text() == helps.at(b); }, 3000))
            << b << QToolTip::text().toStdString();
    }

    // And to assistive technologies: each row holds its three buttons by name, where they are
    // drawn, and pressing one there does what a click does.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w->list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->childCount(), 3);
    QAccessibleInterface* item = list->child(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::ListItem);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("c.png"));
    EXPECT_EQ(list->indexOfChild(item), 0);
    EXPECT_EQ(item->parent(), list);
    ASSERT_EQ(item->childCount(), 3);
    const QPoint origin = w->list()->viewport()->mapToGlobal(QPoint(0, 0));
    for (int b = 0; b < 3; ++b) {
        QAccessibleInterface* button = item->child(b);
        ASSERT_NE(button, nullptr) << b;
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), helps.at(b));
        EXPECT_EQ(button->rect(), HistoryRowDelegate::buttonRect(first, b).translated(origin));
        EXPECT_EQ(button->parent(), item);
        EXPECT_EQ(item->indexOfChild(button), b);
        const QPoint centre = button->rect().center();
        EXPECT_EQ(list->childAt(centre.x(), centre.y()), item);
        EXPECT_EQ(item->childAt(centre.x(), centre.y()), button);
    }
    QAccessibleActionInterface* copy = item->child(0)->actionInterface();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    copy->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(m_copied, QStringList{QStringLiteral("https://x.test/c.png")});
}

TEST_F(HistoryWindowTest, RowsFollowTheSelectionAndTheirButtonsAndMenu) {
    HistoryWindow* w = open();
    HistoryListView* list = w->list();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 3 && rowRect(0).height() > 0; }));
    EXPECT_EQ(rowRect(0).height(), 50);

    // Selecting rows selects uploads; the menu then acts on them all.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select);
    EXPECT_EQ(w->model()->history().selectedUploads().size(), 2);
    std::unique_ptr<QMenu> menu(list->menuForRow(1, w));
    QStringList titles;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles << action->text();
    ASSERT_EQ(titles.size(), 5);
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.begin() + 2), QSet<QString>({"c.png", "a.png"}));
    EXPECT_EQ(titles.mid(2), QStringList({"Copy URLs", "Tags", "Delete 2 uploads\u2026"}));

    // The copy button copies the row's link, whatever is selected.
    const QRect copy = HistoryRowDelegate::buttonRect(rowRect(1), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, copy.center());
    EXPECT_EQ(m_copied, QStringList{QStringLiteral("https://x.test/b.txt")});
    EXPECT_EQ(w->model()->history().selectedUploads().size(), 2);

    // A tag makes its row taller.
    w->model()->history().createTag(QStringLiteral("Work"));
    w->model()->history().addTag(m_store->tags().first(), {m_store->uploadById(QStringLiteral("id-b.txt"))});
    ASSERT_TRUE(waitFor([&] { return rowRect(1).height() == 75; }));
    EXPECT_EQ(rowRect(0).height(), 50);
    // The selection survives the refetch.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);

    // The preview toggle hides the previews of every row at once.
    const bool hidden = w->model()->hideImages();
    w->previewButton()->click();
    EXPECT_EQ(list->rowDelegate()->hideImages(), !hidden);
    w->previewButton()->click();
    EXPECT_EQ(list->rowDelegate()->hideImages(), hidden);
}

} // namespace

TEST_F(HistoryWindowTest, ASectionTitleIsNeverTheKeyboardsRowNorDrawnWithFocus) {
    HistoryWindow* w = open();
    HistorySidebar* bar = w->sidebar();
    ASSERT_TRUE(waitFor([&] { return bar->topLevelItemCount() >= 3 && bar->topLevelItem(0)->childCount() > 0; }));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    bar->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return bar->hasFocus(); }));
    // Home, Up at the top, End, and Down and Up across every section's title.
    EXPECT_FALSE(isSectionTitle(bar->currentItem()));
    const QList<Qt::Key> keys{Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_End, Qt::Key_PageDown};
    for (const Qt::Key key : keys) {
        QTest::keyClick(bar, key);
        EXPECT_FALSE(isSectionTitle(bar->currentItem())) << key;
    }
    QTest::keyClick(bar, Qt::Key_Home);
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < 40 && bar->currentItem() != last; ++i) {
        last = bar->currentItem();
        QTest::keyClick(bar, Qt::Key_Down);
        ASSERT_FALSE(isSectionTitle(bar->currentItem()));
    }
    QTreeWidgetItem* lastEntry = nullptr;
    for (QTreeWidgetItemIterator it(bar); *it; ++it)
        if (!isSectionTitle(*it))
            lastEntry = *it;
    EXPECT_EQ(last, lastEntry);
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(bar, Qt::Key_Up);
        ASSERT_FALSE(isSectionTitle(bar->currentItem()));
    }
    EXPECT_EQ(bar->currentItem(), bar->topLevelItem(0)->child(0));

    // A title made current (a click on it does so) looks the same with focus as without.
    QTreeWidgetItem* title = bar->topLevelItem(0);
    bar->setCurrentItem(title, 0, QItemSelectionModel::NoUpdate);
    const QRect titleRect = bar->visualItemRect(title);
    const QImage focused = bar->viewport()->grab(titleRect).toImage();
    w->searchField()->setFocus();
    ASSERT_TRUE(waitFor([&] { return !bar->hasFocus(); }));
    const QImage unfocused = bar->viewport()->grab(titleRect).toImage();
    EXPECT_EQ(focused, unfocused);
    // Where an entry row does show it.
    bar->setFocus();
    ASSERT_TRUE(waitFor([&] { return bar->hasFocus(); }));
    QTreeWidgetItem* entry = title->child(0);
    bar->setCurrentItem(entry, 0, QItemSelectionModel::NoUpdate);
    const QImage entryFocused = bar->viewport()->grab(bar->visualItemRect(entry)).toImage();
    w->searchField()->setFocus();
    ASSERT_TRUE(waitFor([&] { return !bar->hasFocus(); }));
    EXPECT_NE(entryFocused, bar->viewport()->grab(bar->visualItemRect(entry)).toImage());
}

TEST_F(HistoryWindowTest, TheRowsButtonsAreTheApplicationsDrawingsInTheTextColour) {
    HistoryWindow* w = open();
    HistoryListView* list = w->list();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 3 && rowRect(0).height() > 0; }));
    QPalette dark = w->palette();
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2c));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    for (const QPalette& palette : {w->palette(), dark}) {
        w->setPalette(palette);
        list->clearSelection();
        const QImage drawn = list->viewport()->grab().toImage();
        const QRect row = rowRect(0);
        const QColor ink = palette.color(QPalette::Text);
        // The row's own background, between the buttons.
        const QRect copy = HistoryRowDelegate::buttonRect(row, 0);
        const QColor paper = drawn.pixelColor(QPointF(copy.left() - 4, copy.center().y()).toPoint() *
                                              drawn.devicePixelRatio());
        const QStringList symbols = HistoryUploadListModel::buttonSymbols();
        for (int button = 0; button < 3; ++button)
            EXPECT_LE(glyphMismatches(drawn, HistoryRowDelegate::buttonRect(row, button), symbols.at(button), ink,
                                      paper),
                      2)
                << symbols.at(button).toStdString() << " on " << paper.name().toStdString();
    }
}

TEST_F(HistoryWindowTest, RowsOfOneHeightArePlacedAtOnceAndATagMixesThem) {
    HistoryWindow* w = open();
    HistoryListView* list = w->list();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 3 && rowRect(2).height() > 0; }));
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_EQ(rowRect(2).top(), 100);
    w->model()->history().createTag(QStringLiteral("Work"));
    w->model()->history().addTag(m_store->tags().first(), {m_store->uploadById(QStringLiteral("id-a.png"))});
    ASSERT_TRUE(waitFor([&] { return !list->uniformItemSizes() && rowRect(2).height() == 75; }));
    EXPECT_EQ(rowRect(0).height(), 50);
    EXPECT_EQ(rowRect(2).top(), 100);
}

#include "HistoryFixture.h"
#include "RecordingAlerts.h"
#include "history/ManageTagsViewModel.h"
#include "history/ui/ManageTagsWindow.h"
#include "store/HistoryGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace sv;
using namespace sv::test;

namespace {

class ManageTagsWindowTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        m_alerts = std::make_shared<RecordingAlerts>();
    }
    void TearDown() override {
        delete m_window;
        HistoryFixture::TearDown();
    }
    ManageTagsWindow* open() {
        m_window = new ManageTagsWindow(new ManageTagsViewModel(model(), m_alerts));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        return m_window;
    }
    void settle() {
        QElapsedTimer t;
        t.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (m_alerts->pendingCount() > 0 && t.elapsed() < 5000);
    }
    template <class W> W* find(const QString& name) { return m_window->findChild<W*>(name); }

    std::shared_ptr<RecordingAlerts> m_alerts;
    ManageTagsWindow* m_window = nullptr;
};

TEST_F(ManageTagsWindowTest, EmptyStateAndToolbarOpenTheSameAlert) {
    ManageTagsWindow* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Manage Tags History"));
    EXPECT_GE(w->width(), 600);
    EXPECT_GE(w->height(), 400);
    auto* pages = w->findChild<QStackedWidget*>();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("emptyState"));
    QStringList texts;
    for (QLabel* label : pages->currentWidget()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No tags have been found.")));

    m_alerts->answers = {1, 1};
    QTest::mouseClick(find<QPushButton>(QStringLiteral("emptyAddTag")), Qt::LeftButton);
    settle();
    QTest::mouseClick(w->addButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(m_alerts->titles, QStringList({"Add Tag", "Add Tag"}));
    EXPECT_EQ(m_alerts->alerts.at(0).textFieldPlaceholder,
              m_alerts->alerts.at(1).textFieldPlaceholder);
    EXPECT_EQ(m_alerts->alerts.at(0).buttons, m_alerts->alerts.at(1).buttons);
}

TEST_F(ManageTagsWindowTest, TheEmptyStateSaysWhenTheTagsCannotBeReadAndCtrlWCloses) {
    ManageTagsWindow* w = open();
    writeElsewhere("ALTER TABLE Tag RENAME TO TagGone");
    w->model()->reload();
    auto* text = find<QLabel>(QStringLiteral("emptyText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), QStringLiteral("Could not read the tags."));
    w->activateWindow();
    QTest::keySequence(w, QKeySequence::Close);
    QElapsedTimer t;
    t.start();
    while (w->isVisible() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ManageTagsWindowTest, TheRuleSheetAddsARuleRowAndEscapeCancels) {
    auto vm = model();
    vm->createTag(QStringLiteral("Work"));
    ManageTagsWindow* w = open();
    auto* addRule = find<QPushButton>(QStringLiteral("addRule"));
    ASSERT_TRUE(addRule);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("noRules")));

    QTest::mouseClick(addRule, Qt::LeftButton);
    ASSERT_TRUE(w->ruleSheet());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w->ruleSheet()));
    QTest::keyClick(w->ruleSheet(), Qt::Key_Escape);
    QTRY_VERIFY(!w->ruleSheet());
    EXPECT_TRUE(m_store->tagRules().isEmpty());
    EXPECT_FALSE(w->model()->showingAddRuleAlert());

    QTest::mouseClick(find<QPushButton>(QStringLiteral("addRule")), Qt::LeftButton);
    ASSERT_TRUE(w->ruleSheet());
    TagRuleSheet* sheet = w->ruleSheet();
    EXPECT_EQ(sheet->extensionField()->text(), QString()) << "a cancelled sheet comes back empty";
    // "Cancel" then the default "Add Rule", on one row, whatever the desktop's button order.
    auto* cancel = sheet->findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_TRUE(cancel);
    EXPECT_LT(cancel->mapTo(sheet, QPoint(0, 0)).x(),
              sheet->addButton()->mapTo(sheet, QPoint(0, 0)).x());
    EXPECT_EQ(cancel->mapTo(sheet, QPoint(0, 0)).y(),
              sheet->addButton()->mapTo(sheet, QPoint(0, 0)).y());
    EXPECT_TRUE(sheet->addButton()->isDefault());
    QTest::keyClicks(sheet->extensionField(), QStringLiteral(".PDF"));
    sheet->imageChoice()->setCurrentIndex(2);
    Q_EMIT sheet->imageChoice()->activated(2);
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    QTRY_VERIFY(!w->ruleSheet());
    ASSERT_EQ(m_store->tagRules().size(), 1);
    EXPECT_EQ(m_store->tagRules().at(0)->extension, QStringLiteral("PDF"));
    EXPECT_FALSE(m_store->tagRules().at(0)->ignoreIsImage);
    QTRY_VERIFY(!find<QLabel>(QStringLiteral("noRules")));
    QStringList shown;
    for (QWidget* row : w->findChildren<QWidget*>())
        if (row->objectName().startsWith(QLatin1String("rule:")))
            for (QLabel* label : row->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    shown << label->text();
    EXPECT_EQ(shown, QStringList({"Extension: PDF", "Image"}));
}

// The pass over a large history runs in slices: the window keeps handling events, shows
// "Applying…" meanwhile and takes no second "Apply".
TEST_F(ManageTagsWindowTest, ApplyingALargeHistoryKeepsTheWindowLive) {
    ASSERT_TRUE(generateHistory(*m_store, {100000, 3}));
    auto vm = model();
    vm->createTag(QStringLiteral("Rule PNG"));
    HistoryStore::TagPtr tag;
    for (const auto& t : m_store->tags())
        if (t->name == QLatin1String("Rule PNG"))
            tag = t;
    ASSERT_TRUE(tag);
    vm->createTagRule(tag, QStringLiteral("png"), {}, {}, {}, {});
    ManageTagsWindow* w = open();
    QToolButton* apply = w->applyButton();
    EXPECT_EQ(apply->text(), QStringLiteral("Apply"));

    m_alerts->answers = {0};
    QTest::mouseClick(apply, Qt::LeftButton);
    // The alert's answer starts the pass on a later turn.
    QElapsedTimer timer;
    timer.start();
    while (!w->model()->applying() && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w->model()->applying());
    EXPECT_EQ(apply->text(), QStringLiteral("Applying…"));
    EXPECT_FALSE(apply->isEnabled());
    w->model()->showApply(); // what a click would reach; the button is disabled anyway
    EXPECT_EQ(m_alerts->titles.size(), 1);

    // Count the turns the loop makes while the pass runs, and the longest of them.
    int ticks = 0;
    qint64 longest = 0;
    QElapsedTimer turn;
    turn.start();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        longest = std::max(longest, turn.restart());
    });
    ticker.start(0);
    while (w->model()->applying() && timer.elapsed() < 120000)
        QCoreApplication::processEvents();
    ticker.stop();
    ASSERT_FALSE(w->model()->applying());
    // At least one turn for other work between each slice of 2,000 uploads.
    EXPECT_GE(ticks, 100000 / HistoryViewModel::kApplySliceSize - 1);
    RecordProperty("longest_turn_ms", static_cast<int>(longest));
    EXPECT_EQ(apply->text(), QStringLiteral("Apply"));
    EXPECT_TRUE(apply->isEnabled());
    int pngs = 0, tagged = 0;
    for (const auto& u : m_store->historyFetchRequest()) {
        pngs += u->originalFilename.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
        tagged += u->tags.contains(tag->identifier);
    }
    EXPECT_GT(pngs, 0);
    EXPECT_EQ(tagged, pngs);
    EXPECT_FALSE(m_store->hasChanges());
}

} // namespace

// The activity-log window's model over a log file of its own: the table (newest first, its
// texts and row buttons), the search that applies on Return, emptying the log, and when it
// follows the notifications.
#include "TestEnvironment.h"
#include "app/ActivityLogWindowModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/ActivityLog.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class ActivityLogWindowModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_log = std::make_unique<ActivityLog>(home() + QStringLiteral("/activity-%1.data").arg(++s_counter));
    }

    void write(const QList<ActivityLogEvent>& events) { ASSERT_TRUE(m_log->saveEventsToPlist(events)); }
    ActivityLogEvent event(int minute, qint64 type, const QString& message, std::optional<QString> id,
                           std::optional<QString> url) {
        return ActivityLogEvent(QUuid::createUuid(), m_start.addSecs(minute * 60), type, message, std::move(id),
                                std::move(url));
    }
    std::unique_ptr<ActivityLogWindowModel> make() {
        ActivityLogWindowServices services;
        services.showUploadInHistory = [this](const QString& id) { m_shown << id; };
        services.openUrl = [this](const QUrl& url) { m_opened << url.toString(); };
        return std::make_unique<ActivityLogWindowModel>(std::make_unique<ActivityLogViewModel>(*m_log), services);
    }
    static QStringList messages(const ActivityLogWindowModel& model) {
        QStringList out;
        for (const ActivityLogEvent& e : model.events()->events())
            out << e.message();
        return out;
    }
    static QStringList buttons(const ActivityLogWindowModel& model, int row) {
        QStringList out;
        const auto actions = model.events()
                                 ->index(row, ActivityLogEventsModel::ActionsColumn)
                                 .data(tableroles::rowActions)
                                 .value<TableRowActions>();
        for (const TableRowAction& a : actions)
            out << QStringLiteral("%1 %2 %3").arg(a.name).arg(a.gapBefore).arg(a.gapAfter);
        return out;
    }

    std::unique_ptr<ActivityLog> m_log;
    QDateTime m_start = QDateTime::currentDateTimeUtc().addDays(-1);
    QStringList m_shown;
    QStringList m_opened;
    static inline int s_counter = 0;
};

TEST_F(ActivityLogWindowModelTest, TheTableListsEventsNewestFirstWithTheirTextsAndButtons) {
    write({event(1, ActivityLogEvent::Upload, QStringLiteral("a.png uploaded"), QStringLiteral("A"),
                 QStringLiteral("https://x.test/a.png")),
           event(2, ActivityLogEvent::DeletedServer, QStringLiteral("b.png deleted"), QStringLiteral("B"), std::nullopt),
           event(3, 9, QStringLiteral("odd"), std::nullopt, QStringLiteral("https://x.test/c")),
           event(4, ActivityLogEvent::DeletedAutomatic, QStringLiteral("nothing to show"), QStringLiteral(""),
                 QStringLiteral(""))});
    auto model = make();
    EXPECT_EQ(model->events()->rowCount(), 0) << "nothing is read before the window shows";
    model->startObserving();
    EXPECT_EQ(messages(*model), (QStringList{"nothing to show", "odd", "b.png deleted", "a.png uploaded"}));
    const auto cell = [&model](int row, int column, int role = Qt::DisplayRole) {
        return model->events()->index(row, column).data(role).toString();
    };
    using C = ActivityLogEventsModel;
    EXPECT_EQ(cell(1, C::TypeColumn), QStringLiteral("<unknown>"));
    EXPECT_EQ(cell(2, C::TypeColumn), QStringLiteral("Deleted (Server)"));
    EXPECT_EQ(cell(0, C::TypeColumn), QStringLiteral("Deleted (Automatic)"));
    EXPECT_EQ(cell(3, C::MessageColumn, Qt::ToolTipRole), QStringLiteral("a.png uploaded"));
    EXPECT_TRUE(cell(3, C::DateColumn, Qt::ToolTipRole).isEmpty());
    EXPECT_FALSE(cell(3, C::DateColumn).isEmpty());
    EXPECT_NE(cell(3, C::DateColumn), cell(2, C::DateColumn));

    EXPECT_EQ(buttons(*model, 3), (QStringList{"showInHistory 0 0", "openUrl 4 4"}));
    EXPECT_EQ(buttons(*model, 2), QStringList{"showInHistory 0 0"});
    EXPECT_EQ(buttons(*model, 1), QStringList{"openUrl 4 4"});
    EXPECT_TRUE(buttons(*model, 0).isEmpty()) << "empty texts count as absent";

    QStringList titles;
    for (int c = 0; c < C::ColumnCount; ++c)
        titles << model->events()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Date", "Type", "Message", ""}));
    EXPECT_EQ(model->windowTitle(), QStringLiteral("Activity Log"));
    EXPECT_EQ(model->initialSize(), QSize(680, 480));
}

TEST_F(ActivityLogWindowModelTest, RowButtonsShowTheUploadOrOpenItsLink) {
    write({event(1, ActivityLogEvent::Upload, QStringLiteral("bad link"), std::nullopt, QStringLiteral("not a link")),
           event(2, ActivityLogEvent::Upload, QStringLiteral("good"), QStringLiteral("G"),
                 QStringLiteral("https://x.test/g"))});
    auto model = make();
    model->startObserving();
    model->performRowAction(0, QStringLiteral("showInHistory"));
    model->performRowAction(0, QStringLiteral("openUrl"));
    model->performRowAction(1, QStringLiteral("showInHistory"));
    model->performRowAction(1, QStringLiteral("openUrl"));
    model->performRowAction(7, QStringLiteral("openUrl"));
    EXPECT_EQ(m_shown, QStringList{"G"});
    EXPECT_EQ(m_opened, QStringList{"https://x.test/g"});
}

TEST_F(ActivityLogWindowModelTest, TheSearchAppliesOnReturnToMessageOrLinkInAnyCase) {
    write({event(1, ActivityLogEvent::Upload, QStringLiteral("Holiday.png uploaded"), QStringLiteral("A"), std::nullopt),
           event(2, ActivityLogEvent::DeletedServer, QStringLiteral("report deleted"), QStringLiteral("B"),
                 QStringLiteral("https://x.test/HOLIDAY-notes")),
           event(3, ActivityLogEvent::Upload, QStringLiteral("other"), QStringLiteral("C"), std::nullopt)});
    auto model = make();
    model->startObserving();
    model->setSearchText(QStringLiteral("holiday"));
    EXPECT_EQ(model->events()->rowCount(), 3) << "typing alone leaves the table";
    model->submitSearch();
    EXPECT_EQ(messages(*model), (QStringList{"report deleted", "Holiday.png uploaded"}));

    model->setSearchText(QStringLiteral("zzz"));
    model->submitSearch();
    EXPECT_EQ(model->events()->rowCount(), 0);
    EXPECT_FALSE(model->showsEmptyState()) << "no match is an empty table, not the empty state";

    model->setSearchText(QString());
    EXPECT_EQ(model->events()->rowCount(), 3);
}

TEST_F(ActivityLogWindowModelTest, TheTrashButtonEmptiesTheFileAtOnceWithoutAsking) {
    write({event(1, ActivityLogEvent::Upload, QStringLiteral("a"), QStringLiteral("A"), std::nullopt)});
    auto model = make();
    model->startObserving();
    EXPECT_FALSE(model->showsEmptyState());
    QSignalSpy state(model.get(), &ActivityLogWindowModel::showsEmptyStateChanged);
    model->clearLog();
    EXPECT_EQ(model->events()->rowCount(), 0);
    EXPECT_TRUE(model->showsEmptyState());
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(model->emptySymbol(), QStringLiteral("flag"));
    EXPECT_EQ(model->emptyTitle(), QStringLiteral("No Results"));
    EXPECT_TRUE(model->emptyText().startsWith(QStringLiteral("No activity has been logged yet.")));
    EXPECT_EQ(model->clearHelp(), QStringLiteral("Delete all entries from Activity Log"));
    const auto read = m_log->readEvents();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEmpty());
    EXPECT_TRUE(QFile::exists(m_log->filePath()));

    // With a search in force the emptied log is an empty table.
    write({event(2, ActivityLogEvent::Upload, QStringLiteral("b"), QStringLiteral("B"), std::nullopt)});
    model->setSearchText(QStringLiteral("b"));
    model->submitSearch();
    model->clearLog();
    EXPECT_EQ(model->events()->rowCount(), 0);
    EXPECT_FALSE(model->showsEmptyState());
}

TEST_F(ActivityLogWindowModelTest, NotificationsReloadOnlyWhileShownAndHidingLetsTheListGo) {
    auto model = make();
    model->startObserving();
    EXPECT_TRUE(model->showsEmptyState());
    write({event(1, ActivityLogEvent::Upload, QStringLiteral("new"), QStringLiteral("N"), std::nullopt)});
    NotificationCenter::defaultCenter().post(notes::uploadEndDone);
    EXPECT_EQ(messages(*model), QStringList{"new"});
    model->stopObserving();
    EXPECT_EQ(model->events()->rowCount(), 0);
    write({event(1, ActivityLogEvent::Upload, QStringLiteral("new"), QStringLiteral("N"), std::nullopt),
           event(2, ActivityLogEvent::Upload, QStringLiteral("newer"), QStringLiteral("M"), std::nullopt)});
    NotificationCenter::defaultCenter().post(notes::reloadHistory);
    EXPECT_EQ(model->events()->rowCount(), 0);
    model->startObserving();
    EXPECT_EQ(messages(*model), (QStringList{"newer", "new"}));
}

} // namespace

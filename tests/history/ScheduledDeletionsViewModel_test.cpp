// The scheduled-deletions window's model over a real history store: what it lists and in which
// order, its search, the table's texts, the row buttons and the cancelling of a deletion, and
// when it follows the notifications.
#include "HistoryFixture.h"
#include "history/ScheduledDeletionsTableModel.h"
#include "history/ScheduledDeletionsViewModel.h"
#include "platform/NotificationNames.h"

#include <QSignalSpy>
#include <thread>

using namespace sv;
using namespace sv::test;

namespace {

struct Scheduled {
    QString name;
    qint64 type = 1;
    qint64 dueInDays = 1; // 0: no date
    QString url = {};     // from the name unless given; "none" for no link
    QString identifier = {};
    QString connection = QStringLiteral("A");
};

class ScheduledDeletions : public HistoryFixture {
protected:
    void schedule(const QList<Scheduled>& records) {
        for (const Scheduled& r : records) {
            auto u = m_store->newUpload();
            u->originalFilename = r.name;
            u->identifier = r.identifier.isNull() ? QStringLiteral("id-") + r.name : r.identifier;
            u->url = r.url == QLatin1String("none") ? QString()
                     : r.url.isNull()               ? QStringLiteral("https://x.test/") + r.name
                                                    : r.url;
            u->connectionKey = r.connection;
            u->date = QDateTime::fromMSecsSinceEpoch(m_msecs += 1000, Qt::UTC);
            u->autodeleteType = r.type;
            if (r.dueInDays)
                u->autodeleteDate = QDateTime::currentDateTimeUtc().addDays(r.dueInDays);
        }
        ASSERT_TRUE(m_store->save());
    }

    std::unique_ptr<ScheduledDeletionsViewModel> make() {
        ScheduledDeletionsServices s = ScheduledDeletionsServices::standard(*m_store);
        s.center = &m_center;
        s.connection = [this](const QString& key) { return m_connections.value(key).toMap(); };
        s.showUploadInHistory = [this](const QString& id) { m_shown << id; };
        s.openUrl = [this](const QUrl& url) { m_opened << url.toString(); };
        return std::make_unique<ScheduledDeletionsViewModel>(std::move(s));
    }

    QStringList shownNames(const ScheduledDeletionsViewModel& model) { return names(model.uploads()); }

    QStringList m_shown;
    QStringList m_opened;
};

TEST_F(ScheduledDeletions, ListsTheScheduledUploadsSoonestFirstAndNothingElse) {
    add({{QStringLiteral("plain.png")}});
    schedule({{QStringLiteral("late.png"), 2, 9}, {QStringLiteral("soon.png"), 1, 1}, {QStringLiteral("mid.png"), 1, 4}});
    auto model = make();
    EXPECT_TRUE(model->uploads().isEmpty()) << "nothing is read before the window shows";
    EXPECT_TRUE(model->showsEmptyState());
    model->startObserving();
    EXPECT_EQ(shownNames(*model), (QStringList{"soon.png", "mid.png", "late.png"}));
    EXPECT_FALSE(model->showsEmptyState());
    EXPECT_EQ(model->table()->rowCount(), 3);
}

TEST_F(ScheduledDeletions, SearchAppliesOnSubmitToNameOrLinkAndClearingShowsAllAtOnce) {
    schedule({{QStringLiteral("Holiday.PNG"), 1, 1},
              {QStringLiteral("report.pdf"), 1, 2, QStringLiteral("https://x.test/Holiday-notes")},
              {QStringLiteral("other.txt"), 1, 3},
              {QStringLiteral("no-link.txt"), 1, 4, QStringLiteral("none")}});
    auto model = make();
    model->startObserving();
    QSignalSpy changed(model.get(), &ScheduledDeletionsViewModel::uploadsChanged);

    model->setSearchText(QStringLiteral("HOLIDAY"));
    EXPECT_EQ(model->uploads().size(), 4) << "typing alone leaves the list";
    EXPECT_EQ(changed.count(), 0);
    model->submitSearch();
    EXPECT_EQ(shownNames(*model), (QStringList{"Holiday.PNG", "report.pdf"}));

    // A record without a link matches on its name only.
    model->setSearchText(QStringLiteral("LINK"));
    model->submitSearch();
    EXPECT_EQ(shownNames(*model), QStringList{"no-link.txt"});

    // Nothing matches: an empty table, not the empty state.
    model->setSearchText(QStringLiteral("zzz"));
    model->submitSearch();
    EXPECT_TRUE(model->uploads().isEmpty());
    EXPECT_FALSE(model->showsEmptyState());

    model->setSearchText(QString());
    EXPECT_EQ(model->uploads().size(), 4) << "emptied, the field shows every row without Return";
}

TEST_F(ScheduledDeletions, TheTableShowsDateKindConnectionAndFileWithTheirHelp) {
    m_connections = {{QStringLiteral("A"), Dict{{QStringLiteral("name"), QStringLiteral("Work")}}},
                     {QStringLiteral("N"), Dict{{QStringLiteral("name"), 42}}},
                     {QStringLiteral("E"), Dict{}}};
    schedule({{QStringLiteral("server.png"), 2, 1},
              {QStringLiteral("history.png"), 1, 2, {}, {}, QStringLiteral("gone")},
              {QStringLiteral("odd.png"), 7, 3, {}, {}, QStringLiteral("N")},
              {QStringLiteral("undated.png"), 1, 0, {}, {}, QStringLiteral("E")},
              {QStringLiteral("nokey.png"), 1, 5, {}, {}, QString()}});
    auto model = make();
    model->startObserving();
    ScheduledDeletionsTableModel& table = *model->table();
    using C = ScheduledDeletionsTableModel;
    const auto cell = [&table](int row, int column, int role = Qt::DisplayRole) {
        return table.index(row, column).data(role).toString();
    };
    // The undated record sorts first: no date comes before every date.
    ASSERT_EQ(table.uploads().first()->originalFilename, QStringLiteral("undated.png"));
    struct Row {
        int row;
        QString type, typeHelp, connection;
    };
    for (const Row& r : {Row{1, "History & Server", "File will be deleted from upload history and server, if possible", "Work"},
                         Row{2, "History", "File will be deleted from upload history", "-"},
                         Row{3, "-", "", "-"},
                         Row{0, "History", "File will be deleted from upload history", "-"},
                         Row{4, "History", "File will be deleted from upload history", "-"}}) {
        SCOPED_TRACE(cell(r.row, C::FileColumn).toStdString());
        EXPECT_EQ(cell(r.row, C::TypeColumn), r.type);
        EXPECT_EQ(cell(r.row, C::TypeColumn, Qt::ToolTipRole), r.typeHelp);
        EXPECT_EQ(cell(r.row, C::ConnectionColumn), r.connection);
        EXPECT_EQ(cell(r.row, C::ConnectionColumn, Qt::ToolTipRole), r.connection);
        EXPECT_EQ(cell(r.row, C::FileColumn, Qt::ToolTipRole), cell(r.row, C::FileColumn));
        EXPECT_EQ(cell(r.row, C::DateColumn, Qt::ToolTipRole), QStringLiteral("approx. +-15 minutes, only if app is running"));
    }
    EXPECT_EQ(cell(0, C::DateColumn), QStringLiteral("-"));
    EXPECT_NE(cell(1, C::DateColumn), QStringLiteral("-"));
    EXPECT_FALSE(cell(1, C::DateColumn).isEmpty());

    QStringList titles;
    for (int c = 0; c < C::ColumnCount; ++c)
        titles << table.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Deletion Date", "Type", "Connection", "File", ""}));
}

TEST_F(ScheduledDeletions, RowButtonsFollowTheRecordAndLeadToItsUploadOrLink) {
    schedule({{QStringLiteral("full.png"), 1, 1},
              {QStringLiteral("nolink.png"), 1, 2, QStringLiteral("none")},
              {QStringLiteral("noid.png"), 1, 3, {}, QStringLiteral("")},
              {QStringLiteral("bad.png"), 1, 4, QStringLiteral("not a link")}});
    auto model = make();
    model->startObserving();
    const auto buttons = [&model](int row) {
        QStringList names;
        for (const TableRowAction& a : ScheduledDeletionsTableModel::actions(*model->uploads().at(row)))
            names << a.name;
        return names;
    };
    EXPECT_EQ(buttons(0), (QStringList{"showInHistory", "openUrl", "menu"}));
    EXPECT_EQ(buttons(1), (QStringList{"showInHistory", "menu"}));
    EXPECT_EQ(buttons(2), (QStringList{"openUrl", "menu"}));

    model->performRowAction(0, QStringLiteral("showInHistory"));
    model->performRowAction(0, QStringLiteral("openUrl"));
    model->performRowAction(2, QStringLiteral("showInHistory"));
    model->performRowAction(3, QStringLiteral("openUrl"));
    model->performRowAction(9, QStringLiteral("openUrl"));
    EXPECT_EQ(m_shown, QStringList{"id-full.png"});
    EXPECT_EQ(m_opened, QStringList{"https://x.test/full.png"});
}

TEST_F(ScheduledDeletions, RemovingADeletionCancelsItAndTheReloadDropsTheRow) {
    schedule({{QStringLiteral("keep.png"), 2, 1}, {QStringLiteral("noid.png"), 1, 2, {}, QStringLiteral("")},
              {QStringLiteral("other.png"), 1, 3}});
    auto model = make();
    model->startObserving();
    int reloads = 0;
    ScopedObserver counter(notes::reloadHistory, [&reloads](const Notification&) { ++reloads; }, m_center);

    const std::vector<MenuRow> menu = model->rowMenu(0);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu.front().title, QStringLiteral("Remove scheduled deletion"));
    model->performRowMenu(0, menu.front().name);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(shownNames(*model), (QStringList{"noid.png", "other.png"}));
    const auto record = m_store->uploadById(QStringLiteral("id-keep.png"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->autodeleteType, 0);
    EXPECT_FALSE(record->autodeleteDate.isValid());
    EXPECT_EQ(m_store->uploadHistoryWithAutoDeletionUploads().size(), 2);

    // Without an identifier the item does nothing at all.
    model->performRowMenu(0, menu.front().name);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(model->uploads().size(), 2);
}

TEST_F(ScheduledDeletions, NotificationsReloadOnlyWhileShownAndHidingLetsTheListGo) {
    schedule({{QStringLiteral("first.png"), 1, 2}});
    auto model = make();
    model->startObserving();
    schedule({{QStringLiteral("new.png"), 2, 1}});
    m_center.post(notes::uploadEndDone);
    EXPECT_EQ(shownNames(*model), (QStringList{"new.png", "first.png"}));

    // A search in force applies to every reload.
    model->setSearchText(QStringLiteral("first"));
    m_center.post(notes::reloadHistory);
    EXPECT_EQ(shownNames(*model), QStringList{"first.png"});
    model->setSearchText(QString());

    model->stopObserving();
    EXPECT_TRUE(model->uploads().isEmpty());
    m_center.post(notes::reloadHistory);
    EXPECT_TRUE(model->uploads().isEmpty());

    // Shown again: loaded afresh.
    model->startObserving();
    EXPECT_EQ(model->uploads().size(), 2);
}

TEST_F(ScheduledDeletions, ANotificationFromAnotherThreadReloadsOnTheMainThread) {
    auto model = make();
    model->startObserving();
    schedule({{QStringLiteral("later.png"), 1, 1}});
    std::thread poster([this] { m_center.post(notes::uploadEndDone); });
    poster.join();
    EXPECT_TRUE(model->uploads().isEmpty()) << "the store is read on the main thread only";
    EXPECT_TRUE(waitUntil([&model] { return model->uploads().size() == 1; }, 30000));
}

TEST_F(ScheduledDeletions, NoScheduleShowsTheEmptyStateWithItsTexts) {
    add({{QStringLiteral("plain.png")}});
    auto model = make();
    QSignalSpy state(model.get(), &ScheduledDeletionsViewModel::showsEmptyStateChanged);
    model->startObserving();
    EXPECT_TRUE(model->showsEmptyState());
    EXPECT_EQ(model->emptySymbol(), QStringLiteral("alarm"));
    EXPECT_EQ(model->emptyTitle(), QStringLiteral("No Results"));
    EXPECT_EQ(model->emptyText(), QStringLiteral("No uploaded files are currently scheduled for automatic deletion."));
    EXPECT_EQ(model->windowTitle(), QStringLiteral("Scheduled Automatic File Deletions"));
    EXPECT_EQ(model->initialSize(), QSize(660, 480));
    EXPECT_EQ(model->searchPrompt(), QStringLiteral("Search for filename or URL"));
    EXPECT_EQ(state.count(), 0);
}

} // namespace

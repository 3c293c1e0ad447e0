// The automatic-deletion pass and its schedules on a history file, with a fake clock and the
// `local` delete member in place of a server.

#include "DeletionFixture.h"
#include "deletion/AutomaticFileDeletion.h"
#include "store/VXCoreDataService.h"
#include "store/services/AutomaticFileDeletionHelper.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class AutomaticDeletion : public DeletionFixture {
protected:
    void SetUp() override {
        DeletionFixture::SetUp();
        m_local = addConnection(QStringLiteral("local"),
                                {{QStringLiteral("savePath"), home() + QStringLiteral("/out")}});
        m_now = QDateTime::currentDateTimeUtc().addDays(30);
    }

    // A record of the local connection whose file exists (or not), due `daysAgo` before the
    // fake clock's now.
    HistoryStore::UploadPtr due(const QString& name, qint64 type, int daysAgo = 1,
                                bool fileExists = true) {
        const QString path = home() + QStringLiteral("/out/") + name;
        if (fileExists)
            writeFile(QStringLiteral("out/") + name, "bytes");
        auto record = addRecord(QStringLiteral("local"), m_local, path);
        record->originalFilename = name;
        record->autodeleteType = type;
        record->autodeleteDate = m_now.addDays(-daysAgo);
        EXPECT_TRUE(m_store->save().ok());
        return record;
    }

    // Runs one pass at the fake clock's time; the number deleted from their servers.
    int pass(bool online = true) {
        AutomaticFileDeletion::Options options;
        options.clock = [this] { return m_now; };
        options.online = [online] { return online; };
        AutomaticFileDeletion deletion(*m_store, options);
        int deleted = -1;
        EXPECT_TRUE(deletion.automaticFileDeletion([&](int n) { deleted = n; }));
        EXPECT_FALSE(deletion.automaticFileDeletion()) << "a second pass never overlaps the first";
        EXPECT_TRUE(waitUntil([&] { return deleted >= 0; }, 30000));
        // The pass's notification is made and sent on a worker after it ended.
        dispatch::waitForGlobalQueues();
        ActivityLog::sharedInstance().waitForPendingEvents();
        return deleted;
    }

    bool stored(const QString& identifier) { return m_store->uploadById(identifier) != nullptr; }

    QString m_local;
    QDateTime m_now;
};

} // namespace

TEST_F(AutomaticDeletion, DueRecordsLeaveTheHistoryAndOneNotificationCountsTheServerDeletions) {
    const auto historyOnly = due(QStringLiteral("h.png"), 1, 3);
    const auto first = due(QStringLiteral("s1.png"), 2, 2);
    const auto second = due(QStringLiteral("s2.png"), 2, 1);
    const auto typeless = due(QStringLiteral("t.png"), 0, 1);
    const auto later = due(QStringLiteral("later.png"), 2, -5);

    EXPECT_EQ(pass(), 2);
    EXPECT_FALSE(stored(historyOnly->identifier));
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("/out/h.png"))) << "type 1 keeps the file";
    EXPECT_FALSE(stored(first->identifier));
    EXPECT_FALSE(stored(second->identifier));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/out/s1.png")));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/out/s2.png")));
    ASSERT_TRUE(stored(typeless->identifier));
    EXPECT_FALSE(m_store->uploadById(typeless->identifier)->autodeleteDate.isValid());
    ASSERT_TRUE(stored(later->identifier));
    EXPECT_EQ(m_store->uploadById(later->identifier)->autodeleteType, 2);

    EXPECT_EQ(m_notifications->titles(), QStringList{QStringLiteral("Files Automatically Deleted")})
        << "the deletions themselves notify nothing";
    EXPECT_EQ(m_notifications->bodies(),
              QStringList{
                  QStringLiteral("2 files have been automatically deleted because they expired.")});
    const QStringList log = events();
    EXPECT_TRUE(
        log.contains(QStringLiteral("4 h.png has been automatically deleted from history")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("4 s1.png has been automatically deleted from history")));
    EXPECT_TRUE(log.contains(QStringLiteral("2 s2.png has been deleted from local test")));
    EXPECT_TRUE(m_alerts->titles.isEmpty());
}

TEST_F(AutomaticDeletion, OfflineWaitsRefusedStaysUnscheduledAndHistoryOnlyNotifiesNothing) {
    const auto waiting = due(QStringLiteral("w.png"), 2);
    const QDateTime date = waiting->autodeleteDate;
    EXPECT_EQ(pass(false), 0);
    ASSERT_TRUE(stored(waiting->identifier));
    EXPECT_EQ(waiting->autodeleteType, 2);
    EXPECT_EQ(waiting->autodeleteDate, date);

    const auto refused = due(QStringLiteral("gone.png"), 2, 1, false);
    const auto historyOnly = due(QStringLiteral("h.png"), 1);
    m_now = m_now.addSecs(900);
    EXPECT_EQ(pass(), 1) << "the waiting one goes now";
    EXPECT_FALSE(stored(waiting->identifier));
    ASSERT_TRUE(stored(refused->identifier));
    EXPECT_EQ(refused->autodeleteType, 0);
    EXPECT_FALSE(refused->autodeleteDate.isValid());
    EXPECT_FALSE(stored(historyOnly->identifier));
    EXPECT_EQ(
        m_notifications->bodies(),
        QStringList{QStringLiteral("1 file has been automatically deleted because they expired.")});
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << "an automatic deletion shows no failure alert";
}

TEST_F(AutomaticDeletion, SchedulesAreExactSecondsClampedAndConnectionsClearedToHistoryOnly) {
    EXPECT_EQ(automaticFileDeletionType(1), AutomaticFileDeletionType::historyOnly);
    EXPECT_EQ(automaticFileDeletionType(2), AutomaticFileDeletionType::serverAndHistory);
    EXPECT_FALSE(automaticFileDeletionType(0));
    EXPECT_FALSE(automaticFileDeletionType(3));

    auto record = addRecord(QStringLiteral("local"), m_local, QStringLiteral("/x"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(*m_store, record->identifier, 2, 7);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_GE(record->autodeleteDate, before.addSecs(604800));
    EXPECT_LE(record->autodeleteDate, after.addSecs(604800));
    AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(
        *m_store, record->identifier, 2, std::numeric_limits<qint64>::max() / 2);
    EXPECT_TRUE(record->autodeleteDate.isValid());
    EXPECT_GT(record->autodeleteDate, before.addYears(1000));
    AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(*m_store, QStringLiteral("unknown"),
                                                               2, 7);

    const QString other =
        addConnection(QStringLiteral("local"), {{QStringLiteral("savePath"), home()}});
    auto mine = due(QStringLiteral("m.png"), 2, -3);
    auto kept = due(QStringLiteral("k.png"), 1, -4);
    auto theirs = addRecord(QStringLiteral("local"), other, QStringLiteral("/y"));
    AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(*m_store, theirs->identifier, 2, 1);
    const QDateTime mineDate = mine->autodeleteDate;
    VXCoreDataService::clearAutodeletionForConnection(*m_store, m_local);
    EXPECT_EQ(mine->autodeleteType, 1);
    EXPECT_EQ(mine->autodeleteDate, mineDate);
    EXPECT_EQ(record->autodeleteType, 1);
    EXPECT_EQ(kept->autodeleteType, 1);
    EXPECT_EQ(theirs->autodeleteType, 2);
    EXPECT_FALSE(m_store->hasChanges());
}

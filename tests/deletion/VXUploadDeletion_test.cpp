// A record's deletion from start to outcome on a history file, with the `local` delete member
// in place of a server: when the record may leave the history, what is logged and shown, and
// what a deletion leaves alone.

#include "DeletionFixture.h"
#include "deletion/DeleteFrame.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/services/AutomaticFileDeletionHelper.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class RecordDeletion : public DeletionFixture {
protected:
    void SetUp() override {
        DeletionFixture::SetUp();
        m_local = addConnection(QStringLiteral("local"),
                                {{QStringLiteral("savePath"), home() + QStringLiteral("/out")}});
        m_target = writeFile(QStringLiteral("out/a.png"), "png");
    }
    QString m_local, m_target;
};

} // namespace

TEST_F(RecordDeletion, ASuccessRemovesThePreviewsAndLogsButLeavesTheUploadState) {
    auto record = addRecord(QStringLiteral("local"), m_local, m_target);
    AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(*m_store, record->identifier, 2, 3);
    const QStringList previews = VXUpload::previewFiles(record->identifier);
    ASSERT_EQ(previews.size(), 2);
    for (const QString& p : previews)
        ASSERT_TRUE(QFile(p).open(QIODevice::WriteOnly));
    UserDefaults::standard().setBool(QStringLiteral("isUploading"), true);
    UserDefaults::standard().setObject(QStringLiteral("queue"),
                                       QVariantList{QStringLiteral("/x/y.png")});

    const auto outcome = remove(record);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory);
    EXPECT_TRUE(outcome->deleted);
    EXPECT_FALSE(QFile::exists(m_target));
    for (const QString& p : previews)
        EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    EXPECT_EQ(events(), QStringList{QStringLiteral("2 a.png has been deleted from local test")});
    EXPECT_EQ(record->autodeleteType, 0);
    EXPECT_FALSE(record->autodeleteDate.isValid());
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join('|').toStdString();
    EXPECT_EQ(m_notifications->titles(), QStringList{QStringLiteral("a.png")});
    EXPECT_EQ(m_notifications->bodies(),
              QStringList{QStringLiteral(
                  "The shared file has been successfully deleted from this computer.")});
    // The deletion's own ending, never an upload's.
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("isUploading")));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(QStringLiteral("queue")).size(), 1);
    const QStringList seen = posts();
    EXPECT_TRUE(seen.contains(notes::reloadPopover));
    EXPECT_TRUE(seen.contains(notes::setStatus));
    EXPECT_FALSE(seen.contains(notes::uploadQueue));

    ASSERT_TRUE(removeDeletedUploadFromHistory(*m_store, record).ok());
    EXPECT_EQ(m_store->uploadById(record->identifier), nullptr);
    ActivityLog::sharedInstance().waitForPendingEvents();
    EXPECT_EQ(events().last(), QStringLiteral("3 a.png has been deleted from history"));
}

TEST_F(RecordDeletion, AFailureKeepsTheRecordWithItsEventAndTheAlertUnlessOmitted) {
    for (const bool omit : {false, true}) {
        ActivityLog::sharedInstance().clearEventsFromDatabase();
        const int alertsBefore = int(m_alerts->titles.size());
        auto record =
            addRecord(QStringLiteral("local"), m_local, home() + QStringLiteral("/out/gone.png"));
        const auto outcome = remove(record, omit, omit);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->removeFromHistory);
        const QString failed =
            QStringLiteral("2 Failed to delete %1/out/gone.png from local test").arg(home());
        EXPECT_EQ(events(), QStringList{failed}) << "no \"has been deleted from\" after a failure";
        EXPECT_EQ(m_alerts->titles.size() - alertsBefore, omit ? 0 : 1);
        if (!omit) {
            EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("An error occurred!"));
            EXPECT_EQ(m_alerts->texts.last(),
                      QStringLiteral("The shared file could not be deleted from this computer."));
        }
        EXPECT_NE(m_store->uploadById(record->identifier), nullptr);
    }
}

TEST_F(RecordDeletion, AlertsDecideAndNothingIsSentBeforeTheChecks) {
    // A type whose delete member is not there (a provider left out of the build).
    DeleteMembers::unregisterMember(QStringLiteral("azure"),
                                    DeletePlanner::operationFor(QStringLiteral("azure")));
    struct Case {
        const char* what;
        QString type;
        QString connection;
        bool online;
        int answer; // button index
        bool removed;
        QString title;
    };
    const QString noBucket = addConnection(
        QStringLiteral("s3"), {{QStringLiteral("s3_access_key"), QStringLiteral("AK")}},
        QStringLiteral("secret"));
    const QString azure =
        addConnection(QStringLiteral("azure"),
                      {{QStringLiteral("azure_storageAccount"), QStringLiteral("acct")},
                       {QStringLiteral("azure_container"), QStringLiteral("c")}},
                      QStringLiteral("key"));
    const std::vector<Case> cases = {
        {"gone, Delete From History", QStringLiteral("local"), QStringLiteral("gone"), true, 0,
         true,
         QStringLiteral("a.png cannot be deleted since the connection it has been uploaded with "
                        "does no longer exist")},
        {"gone, Keep", QStringLiteral("local"), QStringLiteral("gone"), true, 1, false,
         QStringLiteral("a.png cannot be deleted since the connection it has been uploaded with "
                        "does no longer exist")},
        {"cannot be deleted", QStringLiteral("wetransfer"), m_local, true, 0, true,
         QStringLiteral("a.png cannot be deleted")},
        {"missing credentials", QStringLiteral("s3"), noBucket, true, 0, false,
         QStringLiteral("Required credentials are missing.")},
        {"offline", QStringLiteral("local"), m_local, false, 0, false,
         QStringLiteral("There seems to be no Internet connection available right now.")},
        {"no member yet", QStringLiteral("azure"), azure, true, 0, false,
         QStringLiteral("An error occurred!")},
    };
    for (const Case& c : cases) {
        ActivityLog::sharedInstance().clearEventsFromDatabase();
        m_environment->online = c.online;
        m_alerts->answers = {c.answer};
        const int before = int(m_alerts->titles.size());
        // An object store's record names a key inside its bucket or container, as uploads there
        // do.
        const bool objectStore = c.type == QLatin1String("s3") || c.type == QLatin1String("azure");
        auto record =
            addRecord(c.type, c.connection, objectStore ? QStringLiteral("a.png") : m_target);
        const auto outcome = remove(record);
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_EQ(outcome->removeFromHistory, c.removed) << c.what;
        EXPECT_FALSE(outcome->deleted) << c.what;
        ASSERT_EQ(m_alerts->titles.size(), before + 1) << c.what;
        EXPECT_EQ(m_alerts->titles.last(), c.title) << c.what;
        EXPECT_TRUE(QFile::exists(m_target)) << c.what;
        if (c.title != QLatin1String("An error occurred!")) {
            EXPECT_TRUE(events().isEmpty()) << c.what << events().join('|').toStdString();
        }
    }
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from Microsoft Azure."));
}

TEST_F(RecordDeletion, AnUnattendedDeletionOfAMissingConnectionIsRefusedSilently) {
    auto record = addRecord(QStringLiteral("sftp"), QStringLiteral("gone"), m_target);
    AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(*m_store, record->identifier, 2, 1);
    const auto outcome = remove(record, true, true);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_TRUE(m_alerts->titles.isEmpty());
    EXPECT_EQ(record->autodeleteType, 0) << "the schedule goes whatever happens";
}

TEST_F(RecordDeletion, AnAbortDuringADeletionDoesNotTouchTheUploadFlag) {
    UserDefaults::standard().setBool(QStringLiteral("isUploading"), true);
    auto record = addRecord(QStringLiteral("local"), m_local, m_target);
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    const auto outcome = remove(record);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("isUploading")));
}

TEST_F(RecordDeletion, ADeletePageOpensOnlyForSomeoneWatchingWhoThenDecidesAboutTheRecord) {
    const QString browserLog = home() + QStringLiteral("/browser.log");
    qputenv("SV_BROWSER_LOG", QFile::encodeName(browserLog));
    const QString imgbb = addConnection(QStringLiteral("imgbb"), {}, QStringLiteral("key"));
    const QString vgy = addConnection(QStringLiteral("vgy"), {}, QStringLiteral("key"));
    const QString api =
        addConnection(QStringLiteral("api"),
                      {{QStringLiteral("deleteMethod"), QStringLiteral("Browser")},
                       {QStringLiteral("requestUrl"), QStringLiteral("https://api.example/up")}});
    struct Record {
        QString type, connection, payloadKey, page;
    };
    const Record records[] = {
        {QStringLiteral("imgbb"), imgbb, QStringLiteral("deleteUrl"),
         QStringLiteral("https://ibb.example/delete/1")},
        {QStringLiteral("vgy"), vgy, QStringLiteral("deleteUrl"),
         QStringLiteral("https://vgy.example/delete/2")},
        {QStringLiteral("api"), api, QStringLiteral("deleteHash"),
         QStringLiteral("https://api.example/delete/3")},
    };
    struct Mode {
        const char* what;
        bool unattended;
        int answer;
        bool removed;
    };
    const Mode modes[] = {
        {"unattended", true, 0, false},
        {"Delete From History", false, 0, true},
        {"Keep", false, 1, false},
    };
    for (const Record& r : records) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(r.type.toStdString() + " " + m.what);
            ActivityLog::sharedInstance().clearEventsFromDatabase();
            QFile::remove(browserLog);
            m_alerts->titles.clear();
            m_alerts->answers = {m.answer};
            auto record =
                addRecord(r.type, r.connection, QStringLiteral("a.png"), {{r.payloadKey, r.page}});
            AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(*m_store, record->identifier,
                                                                       2, 1);
            const auto outcome = remove(record, m.unattended, m.unattended);
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->removeFromHistory, m.removed);
            EXPECT_FALSE(outcome->deleted);
            EXPECT_EQ(record->autodeleteType, 0) << "the schedule goes whatever happens";
            QFile opened(browserLog);
            const QByteArray pages =
                opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
            if (m.unattended) {
                EXPECT_TRUE(pages.isEmpty()) << pages.toStdString();
                EXPECT_TRUE(m_alerts->titles.isEmpty());
                EXPECT_EQ(events(), QStringList{QStringLiteral(
                                        "2 a.png has not been deleted: it can only be deleted "
                                        "in the browser, from its delete page")});
            } else {
                EXPECT_EQ(pages, r.page.toUtf8() + '\n');
                EXPECT_EQ(m_alerts->titles,
                          QStringList{QStringLiteral("a.png must be deleted in the browser")});
                EXPECT_TRUE(events().isEmpty()) << events().join('|').toStdString();
            }
        }
    }
    qunsetenv("SV_BROWSER_LOG");
}

// A pass of the tag rules through the store: the links it writes are those each upload matched
// alone would get (records in memory matched as they are there), a second pass writes nothing,
// the synchronisation's journal hears of every new link once, and the journal of a pass that
// held the write-back reaches the file afterwards.
#include "TestEnvironment.h"
#include "store/HistoryGenerator.h"
#include "store/HistoryStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace sv;
using namespace sv::test;

namespace {

using Links = QSet<std::pair<qint64, QString>>;

// One number from SQL on a connection of its own.
qint64 count(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    qint64 n = -1;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return n;
}

// The same of the main file alone, as it would read without its journal.
qint64 countInFile(const QString& path, const char* sql) {
    const QString copy = path + QStringLiteral(".alone");
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    if (!QFile::copy(path, copy))
        return -1;
    return count(copy, sql);
}

void exec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close_v2(db);
}

class HistoryStoreTagging : public ::testing::Test {
protected:
    void open(const QString& name, int rows) {
        m_path = home() + QStringLiteral("/") + name;
        QFile::remove(m_path);
        m_store = std::make_unique<HistoryStore>(m_path);
        ASSERT_TRUE(m_store->initCoreData());
        ASSERT_TRUE(generateHistory(*m_store, {rows, 68}));
        // Rules of every kind of condition, the texts typed in any case, and one whose tag is
        // gone from the file.
        const struct {
            const char* extension;
            const char* filename;
            int image, screenshot, landing; // -1 ignored
        } rules[] = {
            {"PNG", nullptr, -1, -1, -1},     {"jpg", nullptr, -1, -1, -1},
            {"tar.gz", nullptr, -1, -1, -1},  {"gz", nullptr, -1, -1, -1},
            {nullptr, "STRASSE", -1, -1, -1}, {nullptr, "straße", -1, -1, -1},
            {nullptr, "école", -1, -1, -1},   {nullptr, "日本", -1, -1, -1},
            {nullptr, nullptr, 0, -1, -1},    {nullptr, nullptr, -1, 1, -1},
            {nullptr, nullptr, -1, -1, 1},    {nullptr, nullptr, -1, -1, 0},
            {"png", "report", 1, 0, -1},      {nullptr, nullptr, -1, -1, -1},
        };
        m_ruleTags.clear();
        int n = 0;
        for (const auto& r : rules) {
            auto tag = m_store->newTag();
            tag->name = QStringLiteral("Rule %1").arg(++n);
            auto rule = m_store->newTagRule();
            rule->tag = tag->identifier;
            m_ruleTags << tag->identifier;
            rule->extension = QString::fromUtf8(r.extension);
            rule->filename = QString::fromUtf8(r.filename);
            const auto condition = [](int given, bool& value, bool& ignore) {
                ignore = given < 0;
                value = given == 1;
            };
            condition(r.image, rule->isImage, rule->ignoreIsImage);
            condition(r.screenshot, rule->isScreenshot, rule->ignoreIsScreenshot);
            condition(r.landing, rule->isLandingPage, rule->ignoreIsLandingPage);
        }
        ASSERT_TRUE(m_store->save());
        // Nothing in memory: a pass reads what the file holds.
        m_store = std::make_unique<HistoryStore>(m_path);
        ASSERT_TRUE(m_store->initCoreData());
        m_store->setUsageTracker([this](const QString& event) {
            if (event == QLatin1String("tag_applied"))
                ++m_applied;
        });
    }

    QList<qint64> keys() {
        return m_store->fetchKeys({HistoryStore::uploadHistoryPredicate()})
            .value_or(QList<qint64>());
    }

    // What the pass must leave: each upload's links and those of its matching rules, matched as
    // the record is in memory, and the number of matches.
    std::pair<Links, qint64> expected() {
        QSet<QString> tags;
        for (const auto& tag : m_store->tags())
            tags.insert(tag->identifier);
        Links links;
        qint64 matches = 0;
        for (const auto& upload : m_store->uploadsWithKeys(keys())) {
            for (const QString& tag : std::as_const(upload->tags))
                links.insert({upload->rowId, tag});
            for (const auto& rule : m_store->tagRulesInEffect())
                if (!rule->tag.isEmpty() && rule->matches(*upload)) {
                    ++matches;
                    if (tags.contains(rule->tag))
                        links.insert({upload->rowId, rule->tag});
                }
        }
        return {links, matches};
    }

    Links stored() {
        HistoryStore fresh(m_path);
        EXPECT_TRUE(fresh.initCoreData());
        Links links;
        for (const auto& upload : fresh.historyFetchRequest())
            for (const QString& tag : std::as_const(upload->tags))
                links.insert({upload->rowId, tag});
        return links;
    }

    // A whole pass in steps as short as the store allows, as the tag manager runs it; `between`
    // runs after the first step.
    void pass(QList<qint64> all = {}, const std::function<void()>& between = {}) {
        if (all.isEmpty())
            all = keys();
        const QList<HistoryStore::TagRulePtr> rules = m_store->tagRulesInEffect();
        m_store->holdSaveObservers();
        m_store->holdCheckpoints();
        for (qsizetype next = 0; next < all.size();) {
            const qsizetype taken =
                m_store->applyTagsForUploads(all.mid(next, 500), rules, QDeadlineTimer(0));
            ASSERT_GT(taken, 0);
            next += taken;
            ASSERT_TRUE(m_store->save());
            if (between && next == taken)
                between();
        }
        m_store->releaseCheckpoints();
        m_store->releaseSaveObservers();
    }

    QString m_path;
    std::unique_ptr<HistoryStore> m_store;
    qint64 m_applied = 0;
    QStringList m_ruleTags; // the tags of the rules, in the order made
};

TEST_F(HistoryStoreTagging, APassLinksWhatEachUploadMatchedAloneWouldGet) {
    open(QStringLiteral("tagging-pass.sqlite"), 1500);
    // Records in memory are matched as they are there: one renamed and not saved, one deleted
    // and not saved (its key still in the pass).
    const QList<qint64> all = keys();
    const auto inMemory = m_store->uploadsWithKeys({all.at(10), all.at(20)});
    ASSERT_EQ(inMemory.size(), 2);
    const HistoryStore::UploadPtr renamed = inMemory.at(0);
    renamed->originalFilename = QStringLiteral("Straße report.PNG");
    renamed->isImage = true;
    renamed->isScreenshot = false;
    m_store->deleteUpload(inMemory.at(1));
    const auto [links, matches] = expected();
    int told = 0;
    const quint64 token = m_store->addSaveObserver([&told] { ++told; });
    m_applied = 0;
    pass(all);
    EXPECT_EQ(stored(), links);
    EXPECT_EQ(m_applied, matches) << "one event a matching rule";
    EXPECT_EQ(told, 1) << "the lists refetch once";
    EXPECT_FALSE(m_store->hasChanges());
    for (const int rule : {0, 5, 12}) // PNG, straße, png + report + image
        EXPECT_TRUE(renamed->tags.contains(m_ruleTags.at(rule))) << "rule " << rule;

    // Again: nothing is written and nobody is told.
    told = 0;
    pass();
    EXPECT_EQ(stored(), links);
    EXPECT_EQ(told, 0);
    m_store->removeSaveObserver(token);
}

// The pass reads the keys a page at a time: every page size walks the same uploads in the
// same order as the one fetch of the whole history, dates shared by many records, records
// without a date and records without an identifier included.
TEST_F(HistoryStoreTagging, TheKeysComeInPagesInTheOrderOfTheWholeHistory) {
    open(QStringLiteral("tagging-pages.sqlite"), 400);
    exec(m_path, "UPDATE Upload SET date = NULL WHERE id % 9 = 0;"
                 "UPDATE Upload SET date = (SELECT max(date) FROM Upload) WHERE id % 7 = 0;"
                 "UPDATE Upload SET date = 1000 WHERE id % 11 = 0;"
                 "UPDATE Upload SET identifier = '' WHERE id % 13 = 0;"
                 "UPDATE Upload SET identifier = NULL WHERE id % 17 = 0;");
    m_store->close();
    ASSERT_TRUE(m_store->initCoreData());
    // One deleted in memory and not saved is left out, as by the whole fetch.
    m_store->deleteUpload(m_store->uploadsWithKeys({keys().at(3)}).value(0));
    const QList<qint64> all = keys();
    ASSERT_GT(all.size(), 300);
    for (const int limit : {1, 2, 7, 64, int(all.size()), int(all.size()) + 1}) {
        HistoryStore::HistoryKeyCursor cursor;
        QList<qint64> walked;
        for (int pages = 0; !cursor.done && pages <= all.size() + 2; ++pages) {
            const auto page = m_store->fetchHistoryKeys(cursor, limit);
            ASSERT_TRUE(page.has_value());
            ASSERT_LE(page->size(), limit);
            walked += *page;
        }
        EXPECT_TRUE(cursor.done);
        EXPECT_EQ(walked, all) << "pages of " << limit;
    }
}

// Records added or deleted while the walk is under way are met as their place is ahead of the
// cursor or behind, never twice, and a pass over such a history writes no link to a record
// that is gone.
TEST_F(HistoryStoreTagging, RecordsAddedOrDeletedMidwayAreMetByTheirPlaceAndNoLinkDangles) {
    open(QStringLiteral("tagging-midway.sqlite"), 300);
    const QList<qint64> all = keys();
    HistoryStore::HistoryKeyCursor cursor;
    QList<qint64> walked = m_store->fetchHistoryKeys(cursor, 100).value_or(QList<qint64>());
    ASSERT_EQ(walked.size(), 100);
    const qint64 aheadGone = all.at(200), behindGone = all.at(10);
    exec(m_path, QStringLiteral("PRAGMA foreign_keys = ON; DELETE FROM Upload WHERE id IN (%1, %2);"
                                "INSERT INTO Upload (id, identifier, date, originalFilename) "
                                "VALUES (100001, 'new-old', 1, 'old.png'), "
                                "(100002, 'new-new', 9e12, 'new.png'), "
                                "(100003, 'new-undated', NULL, 'undated.png')")
                     .arg(aheadGone)
                     .arg(behindGone)
                     .toUtf8()
                     .constData());
    while (!cursor.done)
        walked += m_store->fetchHistoryKeys(cursor, 100).value_or(QList<qint64>());
    EXPECT_FALSE(walked.mid(100).contains(aheadGone));
    EXPECT_TRUE(walked.contains(behindGone)) << "read before it went";
    EXPECT_TRUE(walked.contains(100001));
    EXPECT_TRUE(walked.contains(100003));
    EXPECT_FALSE(walked.contains(100002)) << "its place was already passed";
    EXPECT_EQ(QSet<qint64>(walked.begin(), walked.end()).size(), walked.size());

    // The keys already read, the deleted one among them, go through a pass as they are.
    pass(walked);
    EXPECT_EQ(count(m_path, "SELECT count(*) FROM UploadTag WHERE upload NOT IN "
                            "(SELECT id FROM Upload)"),
              0);
    EXPECT_EQ(count(m_path, "SELECT count(*) FROM pragma_foreign_key_check('UploadTag')"), 0);
    EXPECT_GT(count(m_path, "SELECT count(*) FROM UploadTag WHERE upload = 100001"), 0)
        << "a record added midway is tagged like any other";
}

TEST_F(HistoryStoreTagging, ATagGoneFromTheFileMidwayIsGivenToNoOneAndThePassGoesOn) {
    open(QStringLiteral("tagging-gone.sqlite"), 1500);
    const QString gone = m_ruleTags.at(8); // not an image: about half of the uploads
    pass({}, [&] {
        exec(m_path,
             QStringLiteral("PRAGMA foreign_keys = ON; DELETE FROM Tag WHERE identifier = '%1'")
                 .arg(gone)
                 .toUtf8()
                 .constData());
    });
    const Links now = stored();
    EXPECT_EQ(now, expected().first) << "every other rule's links are all there";
    for (const auto& [upload, tag] : now)
        ASSERT_NE(tag, gone);
}

TEST_F(HistoryStoreTagging, EveryNewLinkIsJournalledOnceForTheSynchronisation) {
    open(QStringLiteral("tagging-journal.sqlite"), 300);
    const qsizetype before = stored().size();
    exec(m_path, "UPDATE SyncControl SET mode = 1");
    pass();
    const qsizetype added = stored().size() - before;
    ASSERT_GT(added, 0);
    EXPECT_EQ(count(m_path, "SELECT count(*) FROM SyncJournal WHERE entity = 'Upload'"), added);
    pass();
    EXPECT_EQ(count(m_path, "SELECT count(*) FROM SyncJournal WHERE entity = 'Upload'"), added);
}

TEST_F(HistoryStoreTagging, TheJournalOfAPassReachesTheFileAfterwards) {
    open(QStringLiteral("tagging-writeback.sqlite"), 600);
    // Everything so far into the file.
    m_store->close();
    ASSERT_TRUE(m_store->initCoreData());
    m_store->setUsageTracker({});
    const qint64 before = countInFile(m_path, "SELECT count(*) FROM UploadTag");
    pass();
    const qint64 links = count(m_path, "SELECT count(*) FROM UploadTag");
    ASSERT_GT(links, before);
    QElapsedTimer waited;
    waited.start();
    while (countInFile(m_path, "SELECT count(*) FROM UploadTag") != links &&
           waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(countInFile(m_path, "SELECT count(*) FROM UploadTag"), links);
}

} // namespace

// A damaged history is set aside and what still reads of it is carried into the new one; a
// history that cannot be written opens read-only.

#include "ReadOnlyFile.h"
#include "TestEnvironment.h"
#include "store/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace sv;

namespace {

constexpr int kUploads = 600;
constexpr int kPage = 4096;

// One value of a query on a file, read through a connection of the test's own.
qint64 scalar(const QString& path, const char* sql, qint64 argument = 0) {
    sqlite3* db = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(statement, 1, argument);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

void exec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A history of uploads with tags, a rule and the synchronisation's state, closed.
void writeHistory(const QString& path) {
    HistoryStore store(path);
    ASSERT_TRUE(store.initCoreData());
    auto red = store.newTag();
    red->name = QStringLiteral("red");
    auto blue = store.newTag();
    blue->name = QStringLiteral("blue");
    auto rule = store.newTagRule();
    rule->extension = QStringLiteral("png");
    rule->tag = red->identifier;
    for (int i = 0; i < kUploads; ++i) {
        auto u = store.newUpload();
        u->identifier = QStringLiteral("record-%1").arg(i, 4, 10, QLatin1Char('0'));
        u->originalFilename = QStringLiteral("%1-%2.png").arg(QString(150, QLatin1Char('a' + i % 26))).arg(i);
        u->date = QDateTime::fromMSecsSinceEpoch((1700000000 + qint64(i)) * 1000, Qt::UTC);
        if (i % 3 == 0)
            u->tags = {red->identifier, blue->identifier};
        if (i % 50 == 7) // longer than a page: the rest of it on pages of its own
            u->previewImage = QByteArray(9000, char('0' + i % 10));
    }
    ASSERT_TRUE(store.save());
    store.close();
    exec(path, "UPDATE SyncControl SET mode = 1; "
               "INSERT INTO SyncState (key, value) VALUES ('device', 'this-device'); "
               "INSERT INTO SyncApplied (device, number, size) VALUES ('other', 7, 120)");
}

// The pages of the uploads' table, from its leaves.
struct Pages {
    QList<qint64> leaves;
    QList<qint64> overflow; // the first of each long value's own pages
    qint64 root = 0;
};

Pages uploadPages(const QString& path) {
    Pages pages;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT pageno, pagetype, path FROM dbstat WHERE name = "
                                 "'Upload' ORDER BY path",
                                 -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QByteArray type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (type == "leaf")
            pages.leaves << sqlite3_column_int64(statement, 0);
        else if (type == "overflow" &&
                 QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)))
                     .endsWith("+000000"))
            pages.overflow << sqlite3_column_int64(statement, 0);
        else if (pages.root == 0)
            pages.root = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return pages;
}

qint64 rowsOnPage(const QString& path, qint64 page) {
    return scalar(path, "SELECT ncell FROM dbstat WHERE name = 'Upload' AND pageno = ?1", page);
}

// The page overwritten with bytes that are no page at all.
QByteArray damaged(QByteArray bytes, qint64 page) {
    quint32 x = 2463534242u;
    for (qsizetype i = (page - 1) * kPage; i < page * kPage; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

} // namespace

// Whatever page of the uploads' table breaks (one of its records, of its keys, or of a long value
// of one record), every upload on the other pages is carried over with its tags; the tags, the rule and the synchronisation's state are carried whole, and the
// copy is no change the synchronisation journals. The damaged file is kept byte for byte, with
// nothing made beside it.
TEST(HistorySalvage, EveryRecordThatStillReadsIsCarriedIntoTheNewHistory) {
    const QString folder = test::makeFolder(QStringLiteral("salvage"));
    const QString whole = folder + QStringLiteral("/whole.sqlite");
    writeHistory(whole);
    const Pages pages = uploadPages(whole);
    ASSERT_GT(pages.leaves.size(), 20);
    ASSERT_NE(pages.root, 0);
    ASSERT_FALSE(pages.overflow.isEmpty());
    const qint64 journal = scalar(whole, "SELECT count(*) FROM SyncJournal");

    struct Case {
        const char* name;
        qint64 page;
        qint64 lost; // uploads on the page
    };
    const qint64 first = pages.leaves.first(), middle = pages.leaves.at(pages.leaves.size() / 2),
                 last = pages.leaves.last();
    const Case cases[] = {
        {"first leaf", first, rowsOnPage(whole, first)},
        {"a leaf in the middle", middle, rowsOnPage(whole, middle)},
        {"last leaf", last, rowsOnPage(whole, last)},
        {"the table's root", pages.root, kUploads},
        {"a page of a long value", pages.overflow.value(pages.overflow.size() / 2), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.lost, 0);
        const QString path = folder + QStringLiteral("/History-%1.sqlite").arg(c.page);
        const QByteArray bytes = damaged(test::readFile(whole), c.page);
        test::writeFile(QStringLiteral("salvage/History-%1.sqlite").arg(c.page), bytes);

        HistoryStore store(path);
        ASSERT_TRUE(store.initCoreData());
        const QString kept = store.setAsideCopy();
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(store.salvaged().uploads, kUploads - c.lost);
        EXPECT_EQ(store.salvaged().unreadUploads, c.lost);

        const QList<HistoryStore::UploadPtr> uploads = store.historyFetchRequest();
        EXPECT_EQ(uploads.size(), kUploads - c.lost);
        const QList<HistoryStore::TagPtr> tags = store.tags();
        ASSERT_EQ(tags.size(), 2);
        const QSet<QString> both = {tags[0]->identifier, tags[1]->identifier};
        for (const HistoryStore::UploadPtr& u : uploads) {
            const int i = u->identifier.mid(7).toInt();
            ASSERT_EQ(u->originalFilename,
                      QStringLiteral("%1-%2.png").arg(QString(150, QLatin1Char('a' + i % 26))).arg(i));
            EXPECT_EQ(u->tags, i % 3 == 0 ? both : QSet<QString>()) << i;
        }
        ASSERT_EQ(store.tagRules().size(), 1);
        EXPECT_EQ(store.tagRules().first()->extension, QStringLiteral("png"));
        store.close();

        EXPECT_EQ(scalar(path, "SELECT mode FROM SyncControl"), 1);
        EXPECT_EQ(scalar(path, "SELECT count(*) FROM SyncState WHERE value = 'this-device'"), 1);
        EXPECT_EQ(scalar(path, "SELECT count(*) FROM SyncApplied WHERE number = 7"), 1);
        EXPECT_EQ(scalar(path, "SELECT count(*) FROM SyncJournal"), journal)
            << "the copy itself is journalled as no change";
        EXPECT_EQ(test::readFile(kept), bytes);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(kept + QLatin1String(suffix))) << suffix;
    }
}


// A history its user cannot write reads as ever; saving fails, saying why, and nothing is
// written into its folder. Root can write anything but an immutable file; others meet the
// permissions.
TEST(HistoryReadOnly, AHistoryThatCannotBeWrittenOpensReadOnly) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool forRoot;
        std::function<bool(const QString& file, const QString& folder, bool on)> lock;
    };
    const Case cases[] = {
        {"file and folder without write permission", false, test::setPermissionsReadOnly},
        {"immutable file", true,
         [](const QString& file, const QString&, bool on) { return test::setImmutable(file, on); }},
        {"immutable file and folder", true, test::makeReadOnly},
    };
    int ran = 0;
    for (const Case& c : cases) {
        if (c.forRoot != root)
            continue; // root writes past permissions; only root sets the immutable flag
        SCOPED_TRACE(c.name);
        ++ran;
        const QString folder = test::makeFolder(QStringLiteral("readonly-%1").arg(ran));
        const QString path = folder + QStringLiteral("/History.sqlite");
        {
            HistoryStore store(path);
            ASSERT_TRUE(store.initCoreData());
            store.newUpload()->identifier = QStringLiteral("kept");
            ASSERT_TRUE(store.save());
        }
        const QByteArray before = test::readFile(path);
        const QStringList entries = QDir(folder).entryList(QDir::Files);
        ASSERT_TRUE(c.lock(path, folder, true));
        {
            HistoryStore store(path);
            const Status opened = store.initCoreData();
            EXPECT_TRUE(opened) << opened.error().toString().toStdString();
            EXPECT_TRUE(store.isReadOnly());
            EXPECT_TRUE(store.setAsideCopy().isEmpty());
            EXPECT_NE(store.uploadById(QStringLiteral("kept")), nullptr);
            store.newUpload()->identifier = QStringLiteral("new");
            const Status saved = store.save();
            ASSERT_FALSE(saved);
            EXPECT_TRUE(saved.error().info.value(QStringLiteral("readOnly")).toBool());
            EXPECT_TRUE(saved.error().message.contains(path)) << saved.error().message.toStdString();
        }
        EXPECT_TRUE(c.lock(path, folder, false));
        EXPECT_EQ(test::readFile(path), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), entries);
    }
    EXPECT_GT(ran, 0);
}

#include "TestEnvironment.h"
#include "platform/KeyedArchive.h"
#include "store/HistoryStore.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// The version-5 layout: the payload values only inside the archived payload.
const char* const kVersion5Schema = R"(
CREATE TABLE Upload (
  id INTEGER PRIMARY KEY, identifier TEXT, date REAL, restrictedUrl TEXT, trackingUrl TEXT,
  originalFilename TEXT, connectionKey TEXT, aiDescription TEXT, autodeleteDate REAL,
  autodeleteType INTEGER NOT NULL DEFAULT 0, previewImage BLOB, payload BLOB,
  cache_bytes INTEGER NOT NULL DEFAULT 0, cache_requests INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Tag (id INTEGER PRIMARY KEY, identifier TEXT NOT NULL UNIQUE, name TEXT, color TEXT);
CREATE TABLE UploadTag (upload INTEGER NOT NULL, tag TEXT NOT NULL, PRIMARY KEY (upload, tag));
PRAGMA user_version = 5;
)";

QString runSqlite(const QString& path, const QString& sql) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path, sql});
    sqlite.waitForFinished(10000);
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    return QString::fromUtf8(sqlite.readAllStandardOutput());
}

QString blob(const QByteArray& bytes) {
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

TEST(HistoryMigrationTest, Version5RecordsKeepTheirPayloadAndGainAttributes) {
    const QString path = HistoryStore::storeUrl();
    ASSERT_FALSE(path.isEmpty());
    const QByteArray payload =
        archive::encode(Dict{{QStringLiteral("identifier"), QStringLiteral("v5-good")},
                             {QStringLiteral("url"), QStringLiteral("https://x.test/link")},
                             {QStringLiteral("isImage"), true},
                             {QStringLiteral("uploadType"), QStringLiteral("ftp")},
                             {QStringLiteral("deleteUrl"), QStringLiteral("https://x.test/del")}});
    const QByteArray damaged("not an archive at all");
    runSqlite(path, QString::fromLatin1(kVersion5Schema) +
                        QStringLiteral("INSERT INTO Upload (identifier, date, originalFilename, "
                                       "connectionKey, payload, cache_bytes) VALUES "
                                       "('v5-good', 1700000000.5, 'a.png', 'ck', %1, 42), "
                                       "('v5-bad', 1600000000, 'b.txt', 'ck', %2, 0);"
                                       "INSERT INTO Tag (identifier, name) VALUES ('t1', 'Old');"
                                       "INSERT INTO UploadTag VALUES (1, 't1');")
                            .arg(blob(payload), blob(damaged)));

    HistoryStore store;
    const Status opened = store.initCoreData();
    ASSERT_TRUE(opened) << opened.error().toString().toStdString();
    ASSERT_EQ(store.historyFetchRequest().size(), 2);

    const auto good = store.uploadById(QStringLiteral("v5-good"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->url, QStringLiteral("https://x.test/link"));
    EXPECT_EQ(good->uploadType, QStringLiteral("ftp"));
    EXPECT_TRUE(good->isImage);
    EXPECT_FALSE(good->isScreenshot);
    EXPECT_FALSE(good->directUrl.isNull());
    EXPECT_TRUE(good->directUrl.isEmpty());
    EXPECT_EQ(good->payload, payload) << "the archive is not rewritten";
    EXPECT_EQ(good->cache_bytes, 42);
    EXPECT_EQ(good->originalFilename, QStringLiteral("a.png"));
    EXPECT_EQ(good->date, QDateTime::fromMSecsSinceEpoch(1700000000500, Qt::UTC));
    EXPECT_EQ(good->tags, QSet<QString>{QStringLiteral("t1")});

    const auto bad = store.uploadById(QStringLiteral("v5-bad"));
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->url.isNull());
    EXPECT_FALSE(bad->svcEmail.isNull());
    EXPECT_TRUE(bad->svcEmail.isEmpty());
    EXPECT_FALSE(bad->isImage);
    EXPECT_EQ(bad->payload, damaged);

    EXPECT_EQ(runSqlite(path, QStringLiteral("pragma user_version;")), QStringLiteral("8\n"));
    // The migrated file is an ordinary current store: it takes new records.
    store.newUploadFromDict(Dict{{QStringLiteral("identifier"), QStringLiteral("new")}});
    EXPECT_TRUE(store.save());
}

} // namespace

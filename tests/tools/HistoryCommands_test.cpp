#include "Svtool.h"
#include "platform/KeyedArchive.h"
#include "store/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <utility>
#include <vector>

using namespace sv;
using namespace sv::test;

namespace {

void addUpload(HistoryStore& store, const QString& identifier, qint64 msecs, const Dict& extra) {
    Dict payload{{QStringLiteral("identifier"), identifier},
                 {QStringLiteral("originalFilename"), identifier + QStringLiteral(".png")},
                 {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)},
                 {QStringLiteral("url"), QStringLiteral("https://x.test/") + identifier},
                 {QStringLiteral("isImage"), true}};
    payload.insert(extra);
    ASSERT_TRUE(store.newUploadFromDict(payload));
    ASSERT_TRUE(store.save());
}

TEST(SvtoolHistory, ListsNewestFirstAndWritesThePayload) {
    HistoryStore store;
    ASSERT_TRUE(store.initCoreData());
    addUpload(store, QStringLiteral("older"), 1600000000000, {});
    addUpload(store, QStringLiteral("newer"), 1700000000000,
              {{QStringLiteral("deleteUrl"), QStringLiteral("https://x.test/del")}});

    const ToolRun list =
        svtool({QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(list.exitCode, 0) << list.err.constData();
    const QJsonArray rows = QJsonDocument::fromJson(list.out).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)[QStringLiteral("identifier")].toString(), QStringLiteral("newer"));
    EXPECT_EQ(rows.at(0)[QStringLiteral("url")].toString(), QStringLiteral("https://x.test/newer"));
    EXPECT_TRUE(rows.at(0)[QStringLiteral("isImage")].toBool());
    EXPECT_EQ(rows.at(1)[QStringLiteral("identifier")].toString(), QStringLiteral("older"));

    const ToolRun payload =
        svtool({QStringLiteral("history"), QStringLiteral("payload"), QStringLiteral("--last")});
    ASSERT_EQ(payload.exitCode, 0) << payload.err.constData();
    EXPECT_EQ(payload.out, store.uploadById(QStringLiteral("newer"))->payload);
    const Result<QVariant> decoded = archive::decode(payload.out);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->toMap().value(QStringLiteral("deleteUrl")).toString(),
              QStringLiteral("https://x.test/del"));
}

TEST(SvtoolHistory, EmptyAndDamagedHistoriesFailCleanly) {
    const ToolRun empty =
        svtool({QStringLiteral("history"), QStringLiteral("payload"), QStringLiteral("--last")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.out.isEmpty());

    const QString path = HistoryStore::storeUrl();
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    const QByteArray garbage(2048, 'z');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(garbage);
    file.close();
    // A damaged history is set aside as it is and a new one begins: nothing is written into it.
    const ToolRun damaged = svtool({QStringLiteral("history"), QStringLiteral("list")});
    EXPECT_EQ(damaged.exitCode, 0) << damaged.err.constData();
    const QFileInfo store(path);
    const QStringList kept =
        store.dir().entryList({store.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(store.dir().filePath(kept.first())), garbage);
    EXPECT_NE(readFile(path), garbage);
}

// The page in the middle of the uploads' table, and how many records it holds.
std::pair<qint64, qint64> middleLeaf(const QString& path) {
    sqlite3* db = nullptr;
    std::vector<std::pair<qint64, qint64>> leaves;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT pageno, ncell FROM dbstat WHERE name = 'Upload' AND "
                               "pagetype = 'leaf' ORDER BY path",
                               -1, &query, nullptr) == SQLITE_OK)
            while (sqlite3_step(query) == SQLITE_ROW)
                leaves.emplace_back(sqlite3_column_int64(query, 0), sqlite3_column_int64(query, 1));
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return leaves.empty() ? std::pair<qint64, qint64>{0, 0} : leaves.at(leaves.size() / 2);
}

// One damaged page of a long history costs the records on that page only: opening the history
// carries the rest into the new one.
TEST(SvtoolHistory, ADamagedPageCostsOnlyTheRecordsOnIt) {
    ToolRun generated = svtool({"history", "generate", "--rows", "3000", "--seed", "1"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err.constData();
    const QString path = HistoryStore::storeUrl();
    const auto [page, onPage] = middleLeaf(path);
    ASSERT_GT(page, 1);
    ASSERT_GT(onPage, 0);
    QByteArray bytes = readFile(path);
    quint32 x = 88172645u;
    for (qsizetype i = (page - 1) * 4096; i < page * 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    writeFile(path, bytes);

    const ToolRun list = svtool({"history", "list", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err.constData();
    const qsizetype rows = QJsonDocument::fromJson(list.out).array().size();
    EXPECT_EQ(rows, 3000 - onPage);
    EXPECT_GE(rows, 2990);
    const QFileInfo store(path);
    const QStringList kept =
        store.dir().entryList({store.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(store.dir().filePath(kept.first())), bytes);
}

} // namespace

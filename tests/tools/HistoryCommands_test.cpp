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

} // namespace

#include "Svtool.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Record {
    QString name;
    QString connection = QStringLiteral("A");
    QString landingPageFolder = {};
    QString url = {};
    QString identifier = {}; // derived from the name unless given
};

// A fresh history in the test's HOME holding these records, oldest first.
void makeHistory(const QList<Record>& records) {
    HistoryStore store;
    ASSERT_TRUE(store.initCoreData());
    ASSERT_TRUE(store.clearDatabase());
    qint64 msecs = 1700000000000;
    int n = 0;
    for (const Record& r : records) {
        auto u = store.newUpload();
        u->originalFilename = r.name;
        u->identifier = r.identifier.isNull() ? QStringLiteral("id%1").arg(++n) : r.identifier;
        u->connectionKey = r.connection;
        u->landingPageFolder = r.landingPageFolder;
        u->url = r.url.isNull() ? QStringLiteral("https://x.test/") + r.name : r.url;
        u->date = QDateTime::fromMSecsSinceEpoch(msecs += 1000, Qt::UTC);
    }
    ASSERT_TRUE(store.save());
}

QStringList namesFrom(const ToolRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QStringList names;
    const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
    for (const QJsonValue& row : rows)
        names << row[QStringLiteral("originalFilename")].toString();
    return names;
}

QStringList query(QStringList options) {
    options.prepend(QStringLiteral("query"));
    options.prepend(QStringLiteral("history"));
    options.append(QStringLiteral("--json"));
    return namesFrom(svtool(options));
}

TEST(SvtoolHistoryQuery, SearchFoldsAndStaysText) {
    makeHistory({{QStringLiteral("abc.png")},
                 {QStringLiteral("ABC.txt")},
                 {QString::fromUtf8("Àbc.pdf")},
                 {QStringLiteral("xyz.png")}});
    EXPECT_EQ(query({QStringLiteral("--search"), QStringLiteral("abc")}),
              QStringList({QString::fromUtf8("Àbc.pdf"), QStringLiteral("ABC.txt"),
                           QStringLiteral("abc.png")}));
    EXPECT_EQ(query({QStringLiteral("--search"), QStringLiteral("%_'\"; DROP TABLE Upload;--")}),
              QStringList());
    const ToolRun tables = runProgram(QStringLiteral("sqlite3"),
                                      {HistoryStore::storeUrl(), QStringLiteral(".tables")});
    EXPECT_TRUE(tables.text().contains(QStringLiteral("Upload"))) << tables.out.constData();
    const ToolRun text = svtool({QStringLiteral("history"), QStringLiteral("query")});
    EXPECT_TRUE(text.text().endsWith(QStringLiteral("4 uploads"))) << text.out.constData();
}

TEST(SvtoolHistoryQuery, FiltersByExtensionConnectionAndFixedFilters) {
    makeHistory({{QStringLiteral("archive.TAR.GZ")},
                 {QStringLiteral("backup.tgz")},
                 {QStringLiteral("notes-gz")},
                 {QStringLiteral("a.png")},
                 {QStringLiteral("b.JPG")},
                 {QStringLiteral("c.png"), QStringLiteral("B")},
                 {QStringLiteral("lp-null.txt")},
                 {QStringLiteral("lp-empty.txt"), QStringLiteral("A"), QString(QLatin1String(""))},
                 {QStringLiteral("lp-set.txt"), QStringLiteral("A"), QStringLiteral("folder")},
                 {QStringLiteral("secret.zip"),
                  QStringLiteral("A"),
                  {},
                  QStringLiteral("https://x.test/s#dec=k3y")}});
    const QString ext = QStringLiteral("--ext");
    EXPECT_EQ(query({ext, QStringLiteral("gz")}), QStringList({QStringLiteral("archive.TAR.GZ")}));
    EXPECT_EQ(query({ext, QStringLiteral("png"), ext, QStringLiteral("jpg"),
                     QStringLiteral("--connection"), QStringLiteral("A")}),
              QStringList({QStringLiteral("b.JPG"), QStringLiteral("a.png")}));
    EXPECT_EQ(query({QStringLiteral("--static"), QStringLiteral("landingpage")}),
              QStringList({QStringLiteral("lp-set.txt")}));
    EXPECT_EQ(query({QStringLiteral("--static"), QStringLiteral("encrypted")}),
              QStringList({QStringLiteral("secret.zip")}));
}

TEST(SvtoolHistoryQuery, PopupHoldsTenOrTheChosenNumber) {
    QList<Record> records;
    for (int i = 0; i < 30; ++i)
        records.append({QStringLiteral("f%1.png").arg(i)});
    // The newest record has no identifier: the popover never lists it.
    records.append(
        {QStringLiteral("anonymous.png"), QStringLiteral("A"), {}, {}, QString(QLatin1String(""))});
    makeHistory(records);
    const struct {
        const char* setting; // nullptr: unset
        int entries;
    } cases[] = {{nullptr, 10}, {"5", 10}, {"10", 10}, {"25", 25}};
    for (const auto& c : cases) {
        if (c.setting) {
            ASSERT_EQ(
                svtool({QStringLiteral("defaults"), QStringLiteral("write"),
                        QStringLiteral("numberOfUploadsInHistory"), QString::fromLatin1(c.setting),
                        QStringLiteral("--type"), QStringLiteral("int")})
                    .exitCode,
                0);
        }
        const QStringList names = namesFrom(
            svtool({QStringLiteral("history"), QStringLiteral("popup"), QStringLiteral("--json")}));
        EXPECT_EQ(names.size(), c.entries) << (c.setting ? c.setting : "unset");
        EXPECT_FALSE(names.contains(QStringLiteral("anonymous.png")));
        EXPECT_EQ(names.value(0), QStringLiteral("f29.png"));
    }
}

TEST(SvtoolHistoryQuery, GenerateIsDeterministic) {
    const auto generated = [](const QString& seed) {
        makeHistory({});
        const ToolRun made =
            svtool({QStringLiteral("history"), QStringLiteral("generate"), QStringLiteral("--rows"),
                    QStringLiteral("200"), QStringLiteral("--seed"), seed});
        EXPECT_EQ(made.exitCode, 0) << made.err.constData();
        return query({});
    };
    const QStringList first = generated(QStringLiteral("7"));
    EXPECT_EQ(first.size(), 200);
    EXPECT_TRUE(generated(QStringLiteral("7")) == first);
    EXPECT_FALSE(generated(QStringLiteral("8")) == first);
    EXPECT_EQ(svtool({QStringLiteral("history"), QStringLiteral("generate"),
                      QStringLiteral("--rows"), QStringLiteral("x")})
                  .exitCode,
              1);
}

} // namespace

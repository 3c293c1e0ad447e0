#include "HistoryFixture.h"
#include "history/HistoryQuery.h"

#include <sqlite3.h>

using namespace sv;
using namespace sv::test;

namespace {

TEST(HistoryQueryText, SpellingsReadBackInOneCanonicalForm) {
    const struct {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"originalFilename CONTAINS ''", "originalFilename CONTAINS \"\""},
        {"originalfilename contains \"a\\\"b\"", "originalFilename CONTAINS \"a\\\"b\""},
        {"isScreenshot = YES", "isScreenshot == 1"},
        {"isDirectory <> false", "isDirectory != 0"},
        // NOT binds first, then AND, then OR; groups of one kind are one group.
        {"NOT (isScreenshot == 1) AND date > \"2030-01-01\"",
         "NOT (isScreenshot == 1) AND date > \"2030-01-01\""},
        {"!isScreenshot == 1 && directUrl ENDSWITH '.png'",
         "NOT (isScreenshot == 1) AND directUrl ENDSWITH \".png\""},
    };
    for (const auto& c : cases) {
        const auto query = compileHistoryQuery(QString::fromUtf8(c.text));
        ASSERT_TRUE(query) << c.text << ": " << query.error().message.toStdString();
        EXPECT_EQ(query.value().text, QString::fromUtf8(c.canonical)) << c.text;
    }
    const auto grouped = compileHistoryQuery(
        QStringLiteral("(originalFilename == \"a\" OR originalFilename == \"b\") AND (isDirectory "
                       "== 1 AND isScreenshot == 0) OR date < 5"));
    ASSERT_TRUE(grouped);
    EXPECT_EQ(
        grouped.value().text,
        QStringLiteral(
            "(originalFilename == \"a\" OR originalFilename == \"b\") AND isDirectory == 1 AND "
            "isScreenshot == 0 OR date < 5"));
}

TEST(HistoryQueryText, WhatDoesNotReadSaysWhy) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"   ", "empty"},
        {"identifier == \"x\"", "Unknown attribute"},
        {"originalFilename > \"a\"", "cannot be compared with >"},
        {"isScreenshot CONTAINS \"1\"", "cannot be compared"},
        {"originalFilename CONTAINS x", "takes a text in quotes"},
        {"originalFilename CONTAINS 5", "takes a text in quotes"},
        {"date > \"yesterday\"", "is not a date"},
        {"isDirectory == 2", "takes 1 or 0"},
        {"originalFilename CONTAINS \"open", "not closed"},
        {"(isDirectory == 1", "parenthesis is not closed"},
        {"isDirectory == 1)", "cannot go on"},
        {"isDirectory == 1 AND", "ends too early"},
        {"isDirectory", "needs a comparison"},
        {"isDirectory ==", "needs a value"},
        {"originalFilename CONTAINS \"a\"; DROP TABLE Upload", "cannot contain"},
    };
    for (const auto& c : cases) {
        const auto query = compileHistoryQuery(QString::fromUtf8(c.text));
        ASSERT_FALSE(query) << c.text;
        EXPECT_TRUE(query.error().message.contains(QString::fromUtf8(c.reason)))
            << c.text << ": " << query.error().message.toStdString();
    }
    // Nesting without end is refused, not followed until the stack runs out.
    const auto deep = compileHistoryQuery(QStringLiteral("NOT ").repeated(5000) +
                                          QStringLiteral("isDirectory == 1"));
    ASSERT_FALSE(deep);
    EXPECT_TRUE(deep.error().message.contains(QStringLiteral("nested too deeply")));
}

TEST(HistoryQueryText, OnlyTheUntouchedDefaultStandsForNoQuery) {
    EXPECT_TRUE(isDefaultHistoryQuery(defaultHistoryQueryText()));
    EXPECT_TRUE(isDefaultHistoryQuery(QStringLiteral("originalFilename CONTAINS ''")));
    EXPECT_TRUE(isDefaultHistoryQuery(QStringLiteral("  originalfilename   contains \"\" ")));
    EXPECT_FALSE(isDefaultHistoryQuery(QStringLiteral("originalFilename CONTAINS \" \"")));
    EXPECT_FALSE(isDefaultHistoryQuery(QStringLiteral("NOT (originalFilename CONTAINS \"\")")));
    EXPECT_FALSE(isDefaultHistoryQuery(QStringLiteral("originalFilename BEGINSWITH \"\"")));
    EXPECT_FALSE(isDefaultHistoryQuery(QStringLiteral("not a query")));
}

// A small history: file names, flags, dates and direct links, queried through the store.
class HistoryQueryStoreTest : public HistoryFixture {
protected:
    struct Row {
        QString name; // null: none
        bool screenshot;
        bool directory;
        const char* date; // UTC; nullptr: none
        QString directUrl;
    };
    void SetUp() override {
        HistoryFixture::SetUp();
        const Row rows[] = {
            {QStringLiteral("shot.png"), true, false, "2031-05-01T10:00:00Z",
             QStringLiteral("https://x.test/shot.png")},
            {QStringLiteral("report.pdf"), false, false, "2031-01-01T00:00:00Z", QString()},
            {QStringLiteral("old.png"), false, false, "2020-01-01T00:00:00Z",
             QStringLiteral("https://x.test/old.png")},
            {QStringLiteral("folder"), false, true, "2030-06-01T00:00:00Z", QString()},
            {QStringLiteral("100%_done.txt"), false, false, "2030-01-01T00:00:00Z", QString()},
            {QString(), false, false, nullptr, QString()},
        };
        int n = 0;
        for (const Row& r : rows) {
            auto u = m_store->newUpload();
            u->identifier = QStringLiteral("q%1").arg(++n);
            u->originalFilename = r.name;
            u->isScreenshot = r.screenshot;
            u->isDirectory = r.directory;
            if (r.date)
                u->date = QDateTime::fromString(QString::fromLatin1(r.date), Qt::ISODate);
            u->directUrl = r.directUrl;
        }
        ASSERT_TRUE(m_store->save());
    }
    QStringList run(const QString& text) {
        const auto query = compileHistoryQuery(text);
        EXPECT_TRUE(query) << text.toStdString() << ": "
                           << (query ? "" : query.error().message.toStdString());
        if (!query)
            return {};
        const auto uploads = m_store->uploadHistoryWithPredicate(query.value().predicate);
        EXPECT_TRUE(uploads.has_value());
        QStringList out;
        for (const auto& u : uploads.value_or(QList<HistoryStore::UploadPtr>()))
            out << (u->originalFilename.isNull() ? QStringLiteral("<none>") : u->originalFilename);
        return out;
    }
    // The same question asked of SQLite directly, on the file.
    QStringList sqlite(const char* where) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(m_store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        const QByteArray sql =
            QByteArray("SELECT coalesce(originalFilename, '<none>') FROM Upload WHERE ") + where +
            " ORDER BY date DESC, id DESC";
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        QStringList out;
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            out << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }
    QStringList tables() {
        sqlite3* db = nullptr;
        sqlite3_open_v2(m_store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                           &statement, nullptr);
        QStringList out;
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            out << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(HistoryQueryStoreTest, RulesSelectWhatTheyReadAsNewestFirst) {
    EXPECT_EQ(run(QStringLiteral("NOT (isScreenshot == 1) AND date > \"2030-01-01\"")),
              sqlite("NOT (isScreenshot = 1) AND date > strftime('%s', '2030-01-01')"));
    EXPECT_EQ(run(QStringLiteral("NOT (isScreenshot == 1) AND date > \"2030-01-01\"")),
              QStringList({"report.pdf", "folder"}));
    EXPECT_EQ(run(QStringLiteral("date >= \"2030-01-01\" AND date <= \"2030-06-01 00:00\"")),
              QStringList({"folder", "100%_done.txt"}));
    EXPECT_EQ(run(QStringLiteral("date < 1600000000")), QStringList({"old.png"}));
    EXPECT_EQ(run(QStringLiteral("isDirectory == 1 OR originalFilename ENDSWITH \".pdf\"")),
              QStringList({"report.pdf", "folder"}));
    EXPECT_EQ(run(QStringLiteral("originalFilename BEGINSWITH \"sh\"")), QStringList({"shot.png"}));
    // Text is compared as written: case counts.
    EXPECT_EQ(run(QStringLiteral("originalFilename CONTAINS \"PNG\"")), QStringList());
    EXPECT_EQ(run(QStringLiteral("originalFilename == \"old.png\"")), QStringList({"old.png"}));
}

TEST_F(HistoryQueryStoreTest, LikeWildcardsAreOrdinaryCharacters) {
    EXPECT_EQ(run(QStringLiteral("originalFilename CONTAINS \"%\"")),
              QStringList({"100%_done.txt"}));
    EXPECT_EQ(run(QStringLiteral("originalFilename BEGINSWITH \"1_\"")), QStringList());
    EXPECT_EQ(run(QStringLiteral("originalFilename ENDSWITH \"_done.txt\"")),
              QStringList({"100%_done.txt"}));
    // An empty end or beginning matches every record that has the attribute at all.
    EXPECT_EQ(run(QStringLiteral("originalFilename ENDSWITH \"\"")).size(), 5);
}

TEST_F(HistoryQueryStoreTest, AbsentValuesMatchOnlyNotEqualAndTheirNegation) {
    // The records without a direct link (or a name, or a date) are neither equal nor contained;
    // NOT of such a rule therefore lists them.
    EXPECT_EQ(run(QStringLiteral("directUrl CONTAINS \"x.test\"")),
              QStringList({"shot.png", "old.png"}));
    EXPECT_EQ(run(QStringLiteral("NOT (directUrl CONTAINS \"x.test\")")),
              QStringList({"report.pdf", "folder", "100%_done.txt", "<none>"}));
    EXPECT_EQ(run(QStringLiteral("originalFilename != \"old.png\"")).size(), 5);
    EXPECT_FALSE(run(QStringLiteral("date < \"2100-01-01\"")).contains(QStringLiteral("<none>")));
    EXPECT_TRUE(
        run(QStringLiteral("NOT (date < \"2100-01-01\")")).contains(QStringLiteral("<none>")));
}

TEST_F(HistoryQueryStoreTest, ValuesAreBoundNeverPartOfTheStatement) {
    const QString injection =
        QStringLiteral("originalFilename CONTAINS \"x'); DROP TABLE Upload;--\"");
    const auto query = compileHistoryQuery(injection);
    ASSERT_TRUE(query);
    EXPECT_FALSE(query.value().predicate.sql().contains("DROP"));
    EXPECT_EQ(run(injection), QStringList());
    EXPECT_TRUE(tables().contains(QStringLiteral("Upload")));
    EXPECT_EQ(run(QStringLiteral("date > 0")).size(), 5);
    // The attribute names reach SQL only through the predicate's own list.
    EXPECT_FALSE(HistoryPredicate::compare(QStringLiteral("1=1) OR (1"),
                                           HistoryPredicate::Comparison::Equal, 1));
}

} // namespace

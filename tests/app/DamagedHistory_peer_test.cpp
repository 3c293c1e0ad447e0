// A damaged upload history found at start: one alert names the copy it was kept as and says how
// many of its records were carried over, the application works on a new history, and the
// damaged file is never written to. A history that cannot be written is told once per start.

#include "ReadOnlyFile.h"
#include "RunningApp.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

using namespace sv::test;

TEST(DamagedHistory, OneAlertNamesTheSetAsideCopyAndANewHistoryIsUsed) {
    const QString folder = home() + QStringLiteral("/.local/share/Skyvessel 5");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray garbage = QByteArray("SQLite format 3") + QByteArray(8192, '\x5a');
    writeFile(QStringLiteral(".local/share/Skyvessel 5/History.sqlite"), garbage);
    std::string why;
    // The alert is shown while the application starts, before it says it is running.
    for (int start = 0; start < 2; ++start) {
        RunningApp app;
        ASSERT_TRUE(app.start(&why)) << why;
        app.stop();
    }
    const QStringList kept =
        QDir(folder).entryList({QStringLiteral("History.sqlite.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(folder).entryList().join(' ').toStdString();
    EXPECT_EQ(readFile(folder + QLatin1Char('/') + kept.first()), garbage);
    int told = 0;
    for (const QJsonObject& alert : RunningApp::alerts()) {
        if (alert.value(QStringLiteral("title")).toString() !=
            QLatin1String("Your upload history could not be read"))
            continue;
        ++told;
        EXPECT_TRUE(alert.value(QStringLiteral("text")).toString().contains(kept.first()))
            << alert.value(QStringLiteral("text")).toString().toStdString();
    }
    EXPECT_EQ(told, 1) << "once, and the second start finds the new history whole";
    const ProcessRun check =
        runProcess(QStringLiteral("sqlite3"),
                   {folder + QStringLiteral("/History.sqlite"), "pragma integrity_check"});
    EXPECT_EQ(check.text(), QStringLiteral("ok"));
}

namespace {

QString historyFile() {
    return home() + QStringLiteral("/.local/share/Skyvessel 5/History.sqlite");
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

QList<QJsonObject> alertsTitled(const QString& title) {
    QList<QJsonObject> found;
    for (const QJsonObject& alert : RunningApp::alerts())
        if (alert.value(QStringLiteral("title")).toString() == title)
            found << alert;
    return found;
}

} // namespace

// One damaged page of a long history: the start sets the file aside as before, carries every
// record that still reads into the new history, and the one alert says how many.
TEST(DamagedHistory, TheRecordsThatStillReadAreCarriedOverAndCounted) {
    RunningApp app;
    const ProcessRun generated = app.svtool({"history", "generate", "--rows", "3000", "--seed", "1"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err.toStdString();
    const QString path = historyFile();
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

    std::string why;
    ASSERT_TRUE(app.start(&why)) << why;
    app.stop();
    const QList<QJsonObject> told = alertsTitled(QStringLiteral("Your upload history could not be read"));
    ASSERT_EQ(told.size(), 1);
    const QString text = told.first().value(QStringLiteral("text")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral(" %1 uploads that could still be read were copied into "
                                             "the new history; %2 could not be read.")
                                  .arg(3000 - onPage)
                                  .arg(onPage)))
        << text.toStdString();
    const ProcessRun list = app.svtool({"history", "list", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(list.out).array().size(), 3000 - onPage);
    const QStringList kept = QFileInfo(path).dir().entryList({QStringLiteral("History.sqlite.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(path).dir().filePath(kept.first())), bytes);
}

// A history that cannot be written: one alert at start names the file and what to do, and the
// history still reads.
TEST(ReadOnlyHistory, OneAlertAtStartNamesTheFile) {
    RunningApp app;
    ASSERT_EQ(app.svtool({"history", "generate", "--rows", "5", "--seed", "1"}).exitCode, 0);
    const QString path = historyFile();
    const QByteArray before = readFile(path);
    // Root writes past permissions; only root can make the file immutable.
    const auto lock = [&path](bool on) {
        return ::geteuid() == 0
                   ? setImmutable(path, on)
                   : ::chmod(QFile::encodeName(path).constData(), on ? 0444 : 0600) == 0;
    };
    ASSERT_TRUE(lock(true));
    struct Unlock {
        std::function<bool(bool)> lock;
        ~Unlock() { lock(false); }
    } unlock{lock};
    std::string why;
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(app.start(&why)) << why;
        const ProcessRun list = app.svtool({"history", "list", "--json"});
        EXPECT_EQ(QJsonDocument::fromJson(list.out).array().size(), 5);
        app.stop();
    }
    const QList<QJsonObject> told = alertsTitled(QStringLiteral("Your upload history cannot be saved"));
    ASSERT_EQ(told.size(), 2) << "once per start";
    EXPECT_TRUE(told.first().value(QStringLiteral("text")).toString().contains(path))
        << told.first().value(QStringLiteral("text")).toString().toStdString();
    EXPECT_TRUE(alertsTitled(QStringLiteral("Your upload history could not be read")).isEmpty());
    lock(false);
    EXPECT_EQ(readFile(path), before);
}

// svtool list-history menu and run, as from a shell: the "Stats" submenu of a record of the
// former cloud service as the service's fake answers (downloads and traffic, or the error), and
// entries run headless.

#include "Svtool.h"
#include "fakes/FakeCloudService.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

void addRecord(const QString& identifier, const std::function<void(Upload&)>& fill) {
    HistoryStore store;
    ASSERT_TRUE(store.initCoreData());
    auto u = store.newUpload();
    u->identifier = identifier;
    u->originalFilename = identifier + QStringLiteral(".png");
    u->date = QDateTime::currentDateTimeUtc();
    fill(*u);
    ASSERT_TRUE(store.save());
}

// The titles of the entries of the submenu of that name in a menu printed as JSON.
QStringList submenu(const ToolRun& run, const QString& name) {
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList titles;
    for (const QJsonValue& row : QJsonDocument::fromJson(run.out).array())
        if (row[QStringLiteral("name")].toString() == name)
            for (const QJsonValue& inner : row[QStringLiteral("rows")].toArray())
                titles << inner[QStringLiteral("title")].toString();
    return titles;
}

} // namespace

TEST(ListHistoryMenuCommands, StatsShowTheServicesCountsOrItsError) {
    FakeCloudService fake("stats@example.com", "pw", "tok-stats");
    ASSERT_TRUE(fake.start());
    ASSERT_EQ(svtool({"defaults", "write", "svcloudOrigin", fake.server().baseUrl()}).exitCode, 0);
    const ToolRun signedIn =
        svtool({"page", "run", "WizardCloudLogin", "--form",
                writeFile("list-menu/login.json", R"({"email":"stats@example.com","password":"pw"})")});
    ASSERT_EQ(signedIn.exitCode, 0) << signedIn.err.toStdString();
    const QString key = signedIn.text();
    addRecord(QStringLiteral("CLOUDSTATS1"), [&](Upload& u) {
        u.uploadType = QStringLiteral("svcloud");
        u.connectionKey = key;
        u.uploadedTo = QStringLiteral("a b.png");
        u.directUrl = QStringLiteral("https://files.example/a%20b.png");
        u.url = u.directUrl;
    });
    fake.addFile(QStringLiteral("u42/a b.png"));

    fake.setFileStats(200, {{"requests", 5}, {"bytes", 2048}});
    EXPECT_EQ(submenu(svtool({"list-history", "menu", "CLOUDSTATS1", "--json"}), "stats"),
              (QStringList{"Downloads: 5", "Traffic: 2 KB"}));
    fake.setFileStats(500, {{"message", "Internal error"}});
    EXPECT_EQ(submenu(svtool({"list-history", "menu", "CLOUDSTATS1", "--json"}), "stats"),
              QStringList{"Error while loading stats."});
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();

    const ToolRun text = svtool({"list-history", "menu", "CLOUDSTATS1"});
    EXPECT_TRUE(text.out.contains("  Error while loading stats. (disabled)")) << text.out.toStdString();
    EXPECT_EQ(svtool({"list-history", "menu", "NO-SUCH-RECORD"}).exitCode, 1);
}

TEST(ListHistoryMenuCommands, EntriesRunHeadless) {
    addRecord(QStringLiteral("LISTDROPBOX1"), [](Upload& u) {
        u.uploadType = QStringLiteral("dropbox");
        u.url = QStringLiteral("https://dropbox.test/s/a.png?dl=0");
        u.directUrl = u.url;
    });
    const ToolRun copied = svtool({"list-history", "run", "LISTDROPBOX1", "pbCopyDirect"});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_EQ(copied.out, "clipboard: https://dropbox.test/s/a.png?raw=1\nkept\n");

    const ToolRun removed = svtool({"list-history", "run", "LISTDROPBOX1", "deleteFromHistory"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_TRUE(removed.out.endsWith("removed\n")) << removed.out.toStdString();

    addRecord(QStringLiteral("LISTPCLOUD1"), [](Upload& u) {
        u.uploadType = QStringLiteral("pcloud");
        u.directUrl = QStringLiteral("https://p.test/a");
    });
    const ToolRun refused = svtool({"list-history", "run", "LISTPCLOUD1", "createAccessRestrictedURL"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("no enabled entry")) << refused.err.toStdString();
}

// svtool shorten against the maker's short-link service on loopback: the short link is printed,
// a second run is served from the persistent cache, and a link left long fails the run.
#include "Svtool.h"
#include "TestEnvironment.h"
#include "fakes/FakeTezloShortener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

TEST(ShortenCommand, PrintsTheShortLinkAndThenServesItFromTheCache) {
    FakeTezloShortener fake(QStringLiteral("A9D81AB4-4FAD-4760-937C-28E1F0C13AE6"));
    ASSERT_TRUE(fake.start());
    ASSERT_EQ(
        svtool({"defaults", "write", "tezloShortenerEndpoint", fake.server().baseUrl()}).exitCode,
        0);
    const QString link = QStringLiteral("https://files.example/a.png?x=1&y=2#dec=k3y");

    const ToolRun first = svtool({"shorten", link, "--shortener", "1"});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.text(), QStringLiteral("https://tezlo.link/abc123"));
    EXPECT_EQ(fake.receivedLinks(), QStringList{link});
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join(u'\n').toStdString();

    const ToolRun again = svtool({"shorten", link, "--shortener", "1", "--json"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(again.text().toUtf8()).object(),
              (QJsonObject{{QStringLiteral("url"), link},
                           {QStringLiteral("short"), QStringLiteral("https://tezlo.link/abc123")},
                           {QStringLiteral("shortened"), true}}));
    EXPECT_EQ(fake.server().requestCount(), 1);

    // Shortener 0 without --force gives the link back: the run says it was not shortened.
    const ToolRun none = svtool({"shorten", link, "--shortener", "0"});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_TRUE(none.err.contains("not shortened"));
    EXPECT_NE(svtool({"shorten", link, "--shortener", "11"}).exitCode, 0);
    EXPECT_EQ(fake.server().requestCount(), 1);
}

TEST(ShortenCommand, AHistoryCopyPutsTheLongLinkThenTheShortOneAndALongCopyStaysLong) {
    FakeTezloShortener fake(QStringLiteral("A9D81AB4-4FAD-4760-937C-28E1F0C13AE6"));
    ASSERT_TRUE(fake.start());
    ASSERT_EQ(svtool({"defaults", "write", "tezloShortenerEndpoint", fake.server().baseUrl()}).exitCode, 0);
    ASSERT_EQ(svtool({"defaults", "write", "shortener_5", "1", "--type", "int"}).exitCode, 0);
    ASSERT_EQ(svtool({"history", "generate", "--rows", "1", "--seed", "3"}).exitCode, 0);
    const QStringList record = svtool({"history", "list"}).text().split(QLatin1Char('\t'));
    ASSERT_EQ(record.size(), 4);

    const ToolRun copied = svtool({"history", "copy", record.at(0)});
    EXPECT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_EQ(copied.text(), record.at(3) + QStringLiteral("\nhttps://tezlo.link/abc123"));
    EXPECT_EQ(fake.receivedLinks(), QStringList{record.at(3)});

    const ToolRun kept = svtool({"history", "copy", record.at(0), "--long"});
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_EQ(kept.text(), record.at(3));
    EXPECT_EQ(fake.server().requestCount(), 1);
    EXPECT_NE(svtool({"history", "copy", "no-such-record"}).exitCode, 0);
}

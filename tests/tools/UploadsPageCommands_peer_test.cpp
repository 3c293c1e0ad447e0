// svtool's settings verbs in the test's home: a pattern loaded into the pattern field and read
// back, the Uploads page on a fresh home and after changes, and a shortener sheet's test and
// save against the fake shortener APIs (a failure's alert in $SV_ALERT_LOG).
#include "Svtool.h"
#include "TestEnvironment.h"
#include "fakes/FakeShortenerApis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QJsonObject controls(const ToolRun& run) {
    return QJsonDocument::fromJson(run.out).object().value(QStringLiteral("controls")).toObject();
}

QJsonValue shown(const QJsonObject& controls, const char* name) {
    return controls.value(QLatin1String(name)).toObject().value(QStringLiteral("value"));
}

} // namespace

TEST(SettingsPageCommands, APatternReadsBackAsItWasStored) {
    for (const char* pattern :
         {"%filename%-%random-10%", "%Year%-%random-7%", "%year%%month%", ""}) {
        const ToolRun run = svtool({"pattern", "roundtrip", QString::fromUtf8(pattern)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out).chopped(1), QString::fromUtf8(pattern));
    }
    const ToolRun typed = svtool({"pattern", "roundtrip", "%Year%-%random-7%", "--json"});
    const QJsonObject field = QJsonDocument::fromJson(typed.out).object();
    EXPECT_EQ(field.value("field").toArray().size(), 1); // typed text only, no pill
}

TEST(SettingsPageCommands, TheUploadsPageOnAFreshHomeAndAfterChanges) {
    const ToolRun fresh = svtool({"settings-page", "VC_Uploads", "--json"});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err.toStdString();
    const QJsonObject page = controls(fresh);
    EXPECT_EQ(shown(page, "randomize"), QStringLiteral("Off"));
    EXPECT_EQ(shown(page, "replacement"), QStringLiteral("- (dash)"));
    EXPECT_EQ(shown(page, "automaticDeletionType"), QStringLiteral("Do not delete"));
    EXPECT_EQ(page.value("automaticDeletion").toObject().value("enabled"), false);
    EXPECT_EQ(shown(page, "shortener"), QStringLiteral("Off"));
    const QJsonObject state =
        QJsonDocument::fromJson(fresh.out).object().value("page_state").toObject();
    EXPECT_EQ(state.value("shortenerConfigureEnabled"), false);
    EXPECT_EQ(state.value("randomizeSample"), QStringLiteral("Screen-Shot-2023-01-01.png"));

    const ToolRun changed =
        svtool({"settings-page", "VC_Uploads", "--set", "randomize=Timestamp suffix", "--set",
                "replacement=_ (underscore)", "--json"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(changed.out)
                  .object()
                  .value("page_state")
                  .toObject()
                  .value("randomizeSample"),
              QStringLiteral("Screen_Shot_2023_01_01_1676807202.png"));
    EXPECT_EQ(svtool({"secure", "read", "randomizeFilenames"}).text(), QStringLiteral("3"));
    EXPECT_NE(svtool({"settings-page", "VC_Uploads", "--set", "randomize=Sometimes"}).exitCode, 0);
}

TEST(SettingsPageCommands, AShortenerSheetsTestAndSave) {
    FakeShortenerApis apis;
    ASSERT_TRUE(apis.start());
    ASSERT_EQ(svtool({"defaults", "write", "bitlyApiEndpoint", apis.server().baseUrl()}).exitCode,
              0);
    const QString alertLog = home() + QStringLiteral("/shortener-alerts.jsonl");
    qputenv("SV_ALERT_LOG", alertLog.toUtf8());

    const ToolRun good = svtool({"shortener-test", "bitly", "--token", "t"});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(good.text(), QStringLiteral("https://bit.ly/bitly1"));
    EXPECT_EQ(apis.server().requestCount(), 1);

    const ToolRun empty = svtool({"shortener-test", "bitly", "--token", ""});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(apis.server().requestCount(), 1); // no request without a token
    EXPECT_TRUE(readFile(alertLog).contains("Error while shortening URL"))
        << readFile(alertLog).toStdString();

    // The advanced sheet saved with everything empty and a JSON response lists its three lines.
    QFile::remove(alertLog);
    const ToolRun refused = svtool({"shortener-test", "custom2", "--save"});
    EXPECT_EQ(refused.exitCode, 1);
    const QJsonObject alert =
        QJsonDocument::fromJson(readFile(alertLog).split('\n').first()).object();
    EXPECT_EQ(alert.value("title"), QStringLiteral("The configuration cannot be saved"));
    EXPECT_EQ(alert.value("text"),
              QStringLiteral("• Endpoint cannot be empty\n• URL parameter cannot be empty\n"
                             "• Response Field Name cannot be empty when choosing JSON\n"));
    qunsetenv("SV_ALERT_LOG");
}

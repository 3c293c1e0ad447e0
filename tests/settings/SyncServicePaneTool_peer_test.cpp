// The sync-service account panes driven through svtool with the session's keyring, as the user
// would meet them: the sign-in ends at once with its text in both panes, and neither a token
// nor a passphrase is left behind (secret-tool finds no "sync" item); a token left by an older
// installation shows the pane signed out, and signing out lets it go.
#include "TestEnvironment.h"
#include "support/ProcessRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>
#include <gtest/gtest.h>

namespace sv::test {
namespace {

ProcessRun svtool(const QStringList& arguments) {
    return runProcess(programPath(QStringLiteral("svtool")), arguments);
}

QJsonObject pane(const QStringList& steps) {
    const ProcessRun run = svtool(QStringList{QStringLiteral("older-pane"), QStringLiteral("sync")} + steps +
                                  QStringList{QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

class SyncServicePaneTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
            GTEST_SKIP() << "secret-tool is not installed (scripts/setup installs it)";
    }
};

} // namespace

TEST_F(SyncServicePaneTool, ASignInEndsAtOnceAndLeavesNothingInTheKeyring) {
    const QString email = QStringLiteral("peer-%1@example.com").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QStringList signIn{QStringLiteral("--set"), QStringLiteral("emailAddress=") + email,
                             QStringLiteral("--set"), QStringLiteral("password=correct horse"),
                             QStringLiteral("--invoke"), QStringLiteral("signInBtn")};
    struct Case {
        QStringList options;
        QString text;
    };
    const Case cases[] = {
        {{}, QStringLiteral("Unable to log in: Invalid credentials or service temporarily unavailable.")},
        {{QStringLiteral("--window"), QStringLiteral("settings")}, QStringLiteral("Invalid credentials or service temporarily unavailable.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QJsonObject shown = pane(c.options + signIn);
        EXPECT_EQ(shown.value(QStringLiteral("statusMessage")).toString(), c.text);
        EXPECT_FALSE(shown.value(QStringLiteral("loadingIndicator")).toBool()) << "nothing left pending";
        EXPECT_TRUE(shown.value(QStringLiteral("fieldsEnabled")).toBool());
        EXPECT_TRUE(shown.value(QStringLiteral("signInBtnEnabled")).toBool());
        EXPECT_TRUE(shown.value(QStringLiteral("loginView")).toBool());
        EXPECT_EQ(shown.value(QStringLiteral("emailAddress")).toString(), email);
        EXPECT_FALSE(shown.contains(QStringLiteral("password"))) << "the typed password is not printed";
    }

    const ProcessRun search = runProcess(QStringLiteral("secret-tool"),
                                         {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                                          QStringLiteral("Skyvessel"), QStringLiteral("account"), QStringLiteral("sync")});
    EXPECT_TRUE(search.out.trimmed().isEmpty()) << search.out.toStdString();
    EXPECT_TRUE(search.err.trimmed().isEmpty()) << search.err.toStdString();
    EXPECT_NE(svtool({QStringLiteral("secure"), QStringLiteral("read"), QStringLiteral("sync_token")}).exitCode, 0)
        << "no token stored";
}

TEST_F(SyncServicePaneTool, AnOlderTokenShowsThePaneSignedOutAndSigningOutLetsItGo) {
    ASSERT_EQ(svtool({QStringLiteral("secure"), QStringLiteral("write"), QStringLiteral("sync_token"),
                      QStringLiteral("token-from-before")})
                  .exitCode,
              0);
    const QJsonObject shown = pane({});
    EXPECT_TRUE(shown.value(QStringLiteral("loginView")).toBool());
    EXPECT_FALSE(shown.value(QStringLiteral("loggedInView")).toBool());
    EXPECT_EQ(shown.value(QStringLiteral("statusMessage")).toString(), QStringLiteral("You have been logged out."));
    EXPECT_EQ(svtool({QStringLiteral("secure"), QStringLiteral("read"), QStringLiteral("sync_token")}).text(),
              QStringLiteral("token-from-before"))
        << "showing the pane keeps it";

    pane({QStringLiteral("--invoke"), QStringLiteral("signOutBtn")});
    EXPECT_NE(svtool({QStringLiteral("secure"), QStringLiteral("read"), QStringLiteral("sync_token")}).exitCode, 0);
    EXPECT_TRUE(pane({}).value(QStringLiteral("statusMessage")).toString().isEmpty());
}

TEST_F(SyncServicePaneTool, TheIntervalMenuStoresSecondsAndRefusesAnItemItDoesNotHave) {
    EXPECT_EQ(pane({QStringLiteral("--set"), QStringLiteral("syncInterval=4")}).value(QStringLiteral("syncInterval")).toInt(), 4);
    EXPECT_EQ(svtool({QStringLiteral("secure"), QStringLiteral("read"), QStringLiteral("sync_interval")}).text(),
              QStringLiteral("1800"));
    // The settings window's menu shows the same half hour as its last item.
    EXPECT_EQ(pane({QStringLiteral("--window"), QStringLiteral("settings")}).value(QStringLiteral("syncInterval")).toInt(), 3);

    const ProcessRun refused = svtool({QStringLiteral("older-pane"), QStringLiteral("sync"), QStringLiteral("--set"),
                                       QStringLiteral("syncInterval=5")});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("from 0 to 4")) << refused.err.toStdString();
}

} // namespace sv::test

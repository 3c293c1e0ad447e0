// The OneDrive sign-in with the application running: svtool signin opens the authorize page
// with a state and an S256 challenge (the browser log holds it), the fake answers it with the
// redirect through skyvessel5:///onedrive, and handing that redirect to a second start stores
// both tokens and the account's name, the fake having seen the verifier of the challenge; the
// same redirect with another state stores nothing.
#include "TestEnvironment.h"
#include "fakes/FakeMicrosoft.h"
#include "platform/HttpClient.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString lookup(const QString& account) {
    return runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", account}).text();
}

} // namespace

TEST(OneDriveSignIn, TheRedirectOfTheWaitingSignInStoresBothTokensAndTheAccount) {
    for (const char* tool : {"secret-tool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeMicrosoft fake(server, "ms-client-9");
    fake.setPrincipalName("someone@example.org");
    const QString svtool = programPath("svtool");
    for (const QStringList& setting : {QStringList{"hostMicrosoftLogin", server.baseUrl()},
                                       QStringList{"hostMicrosoftGraph", server.baseUrl()},
                                       QStringList{"onedriveClientId", "ms-client-9"}})
        ASSERT_EQ(runProcess(svtool, QStringList{"defaults", "write"} + setting).exitCode, 0);
    const ProcessRun added =
        runProcess(svtool, {"connections", "add", "onedrive", "--name", "OneDrive"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text();

    const QString browserLog = home() + "/browser-onedrive.log";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SV_BROWSER_LOG", browserLog);
    env.insert("SV_LOCAL_ENDPOINT_PORT", "off");
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(programPath("skyvessel"), {});
    QByteArray log;
    ASSERT_TRUE(waitUntil(
        [&] {
            app.waitForReadyRead(50);
            log += app.readAll();
            return log.contains("Press Ctrl+C") || app.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_TRUE(log.contains("Press Ctrl+C")) << log.toStdString();

    const ProcessRun signin =
        runProcess(svtool, {"signin", "onedrive", "--edit", key}, {}, false, env);
    ASSERT_EQ(signin.exitCode, 0) << signin.err.toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(browserLog) && !readFile(browserLog).trimmed().isEmpty(); }));
    const QString authorize = QString::fromUtf8(readFile(browserLog).trimmed());
    ASSERT_TRUE(authorize.startsWith(server.baseUrl() + "/common/oauth2/v2.0/authorize?"))
        << authorize.toStdString();
    const QUrlQuery query{QUrl(authorize)};
    EXPECT_FALSE(query.queryItemValue("state").isEmpty());
    EXPECT_EQ(query.queryItemValue("code_challenge").size(), 43);
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");

    // The Location as sent (a client that follows it would fold the empty authority).
    sv::HttpRequest page("GET", authorize);
    page.redirects = sv::RedirectPolicy::Never;
    const auto answer = sv::HttpClient().perform(page);
    ASSERT_TRUE(answer);
    const QString redirect =
        QString::fromUtf8(answer->headers.value("Location").value_or(QByteArray()));
    ASSERT_TRUE(redirect.startsWith("skyvessel5:///onedrive?"))
        << redirect.toStdString() << " " << fake.problems().join("; ").toStdString();
    EXPECT_EQ(fake.authorizeState(), query.queryItemValue("state"));

    // Another state first: nothing is stored, and the waiting sign-in still takes its own.
    QString forged = redirect;
    forged.replace(QRegularExpression("state=[^&]+"), "state=forged");
    ASSERT_EQ(runProcess(programPath("skyvessel"), {forged}, {}, false, env).exitCode, 0);
    QThread::msleep(500);
    EXPECT_EQ(lookup("connection-" + key + "-onedrive"), QString());
    EXPECT_FALSE(fake.steps().contains("token"));

    ASSERT_EQ(runProcess(programPath("skyvessel"), {redirect}, {}, false, env).exitCode, 0);
    ASSERT_TRUE(waitUntil(
        [&] {
            return runProcess(svtool, {"connections", "get", key, "onedrive_email"}).text() ==
                   "someone@example.org";
        },
        10000));
    EXPECT_EQ(lookup("connection-" + key + "-onedrive"), fake.accessToken());
    EXPECT_EQ(lookup("connection-" + key + "-onedrive-refresh"), fake.refreshToken());
    EXPECT_FALSE(fake.codeVerifier().isEmpty());
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();

    app.terminate();
    if (!app.waitForFinished(10000))
        app.kill();
}

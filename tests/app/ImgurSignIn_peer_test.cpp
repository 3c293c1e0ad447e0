// The Imgur sign-in with the application running: svtool signin opens the authorize page (the
// browser log holds it), the fake answers it with the redirect, and the redirect handed to a
// second start stores the fake's tokens in the keyring; the same redirect with another state
// stores nothing.
#include "TestEnvironment.h"
#include "fakes/FakeImageHost.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString lookup(const QString& account) {
    return runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", account}).text();
}

} // namespace

TEST(ImgurSignIn, TheRedirectOfTheWaitingSignInStoresTheTokens) {
    for (const char* tool : {"curl", "secret-tool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeImageHost fake(server, FakeImageHost::Kind::Imgur, "client-7");
    fake.setImgurTokens("tok-A%2B1", "ref-A", "someone");
    const QString svtool = programPath("svtool");
    for (const QStringList& setting :
         {QStringList{"hostImgurApi", server.baseUrl()}, QStringList{"imgurClientId", "client-7"}})
        ASSERT_EQ(runProcess(svtool, QStringList{"defaults", "write"} + setting).exitCode, 0);
    const ProcessRun added = runProcess(svtool, {"connections", "add", "imgur", "--name", "Imgur"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text();

    const QString browserLog = home() + "/browser.log";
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
        runProcess(svtool, {"signin", "imgur", "--edit", key}, {}, false, env);
    ASSERT_EQ(signin.exitCode, 0) << signin.err.toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(browserLog) && !readFile(browserLog).trimmed().isEmpty(); }));
    const QString authorize = QString::fromUtf8(readFile(browserLog).trimmed());
    EXPECT_TRUE(authorize.startsWith(server.baseUrl() + "/oauth2/authorize?"))
        << authorize.toStdString();
    EXPECT_TRUE(authorize.contains("response_type=token"));
    EXPECT_TRUE(authorize.contains("&state="));

    const ProcessRun fetched =
        runProcess("curl", {"-s", "-o", "/dev/null", "-w", "%{redirect_url}", authorize});
    const QString redirect = fetched.text();
    ASSERT_TRUE(redirect.startsWith("skyvessel-imgur://")) << redirect.toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();

    // Another state first: nothing is stored.
    QString forged = redirect;
    forged.replace(QRegularExpression("state=[^&]+"), "state=forged");
    ASSERT_EQ(runProcess(programPath("skyvessel"), {forged}, {}, false, env).exitCode, 0);
    QThread::msleep(500);
    EXPECT_EQ(lookup("connection-" + key + "-imgur"), QString());

    ASSERT_EQ(runProcess(programPath("skyvessel"), {redirect}, {}, false, env).exitCode, 0);
    ASSERT_TRUE(
        waitUntil([&] { return !lookup("connection-" + key + "-imgur").isEmpty(); }, 10000));
    // The values of the fragment are percent-decoded ("%2B" in the redirect is "+").
    EXPECT_EQ(lookup("connection-" + key + "-imgur"), QStringLiteral("tok-A+1"));
    EXPECT_EQ(lookup("connection-" + key + "-imgur-refresh"), QStringLiteral("ref-A"));

    app.terminate();
    if (!app.waitForFinished(10000))
        app.kill();
}

// The Google Drive sign-in with the application running: svtool signin opens the authorize page
// with a loopback redirect address, a state and an S256 challenge; requests to that listener
// with another state or another path are answered 400 and store nothing; the fake's redirect
// with the waiting state is answered with the page that sends the browser on, and stores the
// record and both tokens. An upload with an expired token then refreshes once and makes exactly
// one folder; set to a domain on the page's sharing sheet, the next permission names the domain
// and no address; deleting the connection removes both keyring items.
#include "TestEnvironment.h"
#include "fakes/FakeGoogleDrive.h"
#include "platform/HttpClient.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString lookup(const QString& account) {
    return runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", account}).text();
}

sv::Result<sv::HttpResponse> get(const QString& url, bool follow = false) {
    sv::HttpRequest r("GET", url);
    if (!follow)
        r.redirects = sv::RedirectPolicy::Never;
    return sv::HttpClient().perform(r);
}

} // namespace

TEST(GoogleDriveSignIn, TheLoopbackTakesOnlyTheWaitingStateThenUploadsRefreshOnce) {
    if (QStandardPaths::findExecutable("secret-tool").isEmpty())
        GTEST_SKIP() << "secret-tool is not installed";
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeGoogleDrive fake(server);
    const QString svtool = programPath("svtool");
    for (const char* host :
         {"hostGoogleAccounts", "hostGoogleOAuth", "hostGoogleDriveApi", "hostGoogleDriveUpload"})
        ASSERT_EQ(runProcess(svtool, {"defaults", "write", host, server.baseUrl()}).exitCode, 0);
    for (const QStringList& setting : {QStringList{"googleDriveClientId", "g-client"},
                                       QStringList{"googleDriveAnswerUrl", "https://x.test/drive"}})
        ASSERT_EQ(runProcess(svtool, QStringList{"defaults", "write"} + setting).exitCode, 0);

    const QString browserLog = home() + "/browser-drive2.log";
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

    const ProcessRun signin = runProcess(svtool, {"signin", "drive2"}, {}, false, env);
    ASSERT_EQ(signin.exitCode, 0) << signin.err.toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(browserLog) && !readFile(browserLog).trimmed().isEmpty(); }));
    const QString authorize = QString::fromUtf8(readFile(browserLog).trimmed());
    ASSERT_TRUE(authorize.startsWith(server.baseUrl() + "/o/oauth2/v2/auth?"))
        << authorize.toStdString();
    const QUrlQuery query{QUrl(authorize)};
    const QString loopback = query.queryItemValue("redirect_uri", QUrl::FullyDecoded);
    ASSERT_TRUE(loopback.startsWith("http://127.0.0.1:")) << loopback.toStdString();
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    const QString state = query.queryItemValue("state");
    ASSERT_FALSE(state.isEmpty());

    // Another state, another path: 400, and the listener goes on waiting.
    const QUrl base(loopback);
    for (const QString& wrong : {loopback + "?code=x&state=forged",
                                 QStringLiteral("http://127.0.0.1:%1/other?code=x&state=%2")
                                     .arg(base.port())
                                     .arg(state)}) {
        const auto answer = get(wrong);
        ASSERT_TRUE(answer) << wrong.toStdString();
        EXPECT_EQ(answer->status, 400) << wrong.toStdString();
    }
    EXPECT_EQ(runProcess(svtool, {"connections", "list"}).text(), QString());

    // The fake redirects to the listener, which answers with the page and stores the sign-in.
    const auto answered = get(authorize, true);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    EXPECT_TRUE(answered->body.contains("url=https://x.test/drive"))
        << answered->body.toStdString();
    QString key;
    ASSERT_TRUE(waitUntil(
        [&] {
            key = runProcess(svtool, {"connections", "list"}).text().section('\t', 1, 1).trimmed();
            return !key.isEmpty() && !lookup("connection-" + key + "-drive2-rt").isEmpty();
        },
        10000));
    EXPECT_EQ(lookup("connection-" + key + "-drive2-at"), fake.accessToken());
    EXPECT_EQ(lookup("connection-" + key + "-drive2-rt"), fake.refreshToken());
    EXPECT_FALSE(fake.codeVerifier().isEmpty());
    // The listener is gone after the first valid request.
    EXPECT_FALSE(get(loopback + "?state=" + state));

    // An upload with an expired token.
    fake.clearSteps();
    fake.expireAccessToken();
    const QString file = writeFile("drive2/shot.txt", "shot");
    const ProcessRun upload = runProcess(svtool, {"upload", "--connection", key, file});
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString() << upload.out.toStdString();
    // The first upload has no folder yet: it is made, after one refresh, and used once.
    EXPECT_EQ(fake.steps(), (QStringList{"folder-create", "token", "folder-create", "session",
                                         "put", "permission"}));
    // Shared with a domain from the page's sharing sheet: the next permission names the domain.
    const QString sharing = writeFile(
        "drive2/sharing.json", R"({"permissionType":"domain","permissionAddress":"example.org"})");
    const ProcessRun shared = runProcess(
        svtool, {"page", "run", "WizardDrive2", "--edit", key, "--form", sharing}, {}, false, env);
    ASSERT_EQ(shared.exitCode, 0) << shared.err.toStdString();
    fake.clearSteps();
    fake.expireAccessToken();
    ASSERT_EQ(runProcess(svtool, {"upload", "--connection", key, file}).exitCode, 0);
    ASSERT_FALSE(fake.permissions().isEmpty());
    EXPECT_EQ(fake.permissions().last().value("type").toString(), "domain");
    EXPECT_EQ(fake.permissions().last().value("domain").toString(), "example.org");
    EXPECT_FALSE(fake.permissions().last().contains("emailAddress"));
    EXPECT_EQ(fake.steps(), (QStringList{"folder-get", "folder-create", "token", "folder-get",
                                         "session", "put", "permission"}));
    EXPECT_EQ(fake.folders().size(), 1);
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();

    ASSERT_EQ(runProcess(svtool, {"connections", "delete", key}).exitCode, 0);
    EXPECT_EQ(lookup("connection-" + key + "-drive2-at"), QString());
    EXPECT_EQ(lookup("connection-" + key + "-drive2-rt"), QString());

    app.terminate();
    if (!app.waitForFinished(10000))
        app.kill();
}

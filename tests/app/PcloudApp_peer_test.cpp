// pCloud with the application running and the pCloud fake over TLS: svtool signin opens the
// authorize page with a state; a redirect with another state or with a host off pCloud's list
// stores nothing; the fake's redirect stores the token and `pcloud_hostname`; then `sv` uploads
// a shot, the fake sees uploadfile (filename, path=/, the part image) and getfilepublink, and
// the history row's `uploadedTo` is the file id.

#include "RunningApp.h"
#include "fakes/FakePcloud.h"
#include "fakes/TestCertificate.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

TEST(PcloudApp, SignInAndUploadThroughTheRunningApplication) {
    std::string why;
    if (!RunningApp::hasTools({"curl", "secret-tool", "openssl"}, &why))
        GTEST_SKIP() << why;
    QString error;
    const auto cert = makeSelfSignedCertificate(home() + "/tls", &error);
    ASSERT_TRUE(cert) << error.toStdString();
    FakeHttpServer server;
    ASSERT_TRUE(server.startTls(cert->certificatePath, cert->keyPath));
    FakePcloud fake(server, "clientid-11");
    RunningApp app;
    app.environment().insert("SV_EXTRA_CA_BUNDLE", cert->certificatePath);
    ASSERT_EQ(app.svtool({"defaults", "write", "hostPcloudSignIn", server.baseUrl()}).exitCode, 0);
    ASSERT_EQ(app.svtool({"defaults", "write", "pcloudClientId", "clientid-11"}).exitCode, 0);
    // The API hosts a sign-in may name: pCloud's own and this fake.
    ASSERT_EQ(
        app.svtool({"defaults", "write", "pcloudApiHosts", "api.pcloud.com," + fake.hostname()})
            .exitCode,
        0);
    const ProcessRun added = app.svtool({"connections", "add", "pcloud", "--name", "pCloud"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text();
    ASSERT_TRUE(app.start(&why)) << why;

    ASSERT_EQ(app.svtool({"signin", "pcloud", "--edit", key}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !readFile(RunningApp::browserLog()).trimmed().isEmpty(); }));
    const QString authorize = QString::fromUtf8(readFile(RunningApp::browserLog()).trimmed());
    EXPECT_TRUE(
        authorize.startsWith(server.url("/oauth2/authorize?client_id=clientid-11&"
                                        "response_type=token&redirect_uri=skyvessel-pcloud://")))
        << authorize.toStdString();
    const QString redirect = runProcess("curl", {"-s", "--cacert", cert->certificatePath, "-o",
                                                 "/dev/null", "-w", "%{redirect_url}", authorize})
                                 .text();
    ASSERT_TRUE(redirect.startsWith("skyvessel-pcloud://")) << redirect.toStdString();
    const QString account = "connection-" + key + "-pcloud";

    // Another state, then a host off the list: nothing is stored.
    QString forged = redirect;
    forged.replace(QRegularExpression("state=[^&]+"), "state=forged");
    ASSERT_EQ(app.open(forged).exitCode, 0);
    QString offList = redirect;
    offList.replace("hostname=" + fake.hostname(), "hostname=api.evil.example");
    ASSERT_EQ(app.open(offList).exitCode, 0);
    QThread::msleep(700);
    EXPECT_EQ(RunningApp::keyring(account), QString());

    // The fake's redirect: that sign-in already took its state, so a new one starts.
    QFile::remove(RunningApp::browserLog());
    ASSERT_EQ(app.svtool({"signin", "pcloud", "--edit", key}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !readFile(RunningApp::browserLog()).trimmed().isEmpty(); }));
    const QString second =
        runProcess("curl", {"-s", "--cacert", cert->certificatePath, "-o", "/dev/null", "-w",
                            "%{redirect_url}",
                            QString::fromUtf8(readFile(RunningApp::browserLog()).trimmed())})
            .text();
    ASSERT_EQ(app.open(second).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !RunningApp::keyring(account).isEmpty(); }, 15000))
        << fake.problems().join("; ").toStdString();
    EXPECT_EQ(RunningApp::keyring(account), fake.token());
    const QJsonArray connections =
        QJsonDocument::fromJson(app.svtool({"connections", "list", "--json"}).out).array();
    ASSERT_EQ(connections.size(), 1);
    EXPECT_EQ(connections.first().toObject().value("pcloud_hostname").toString(), fake.hostname());

    const QString shot = writeFile("files/shot.png", readFile(sourceDir() + "/tests/data/t.png"));
    const ProcessRun uploaded = app.sv({shot});
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    EXPECT_EQ(uploaded.text(), "https://u.pcloud.link/publink/show?code=XZ9876543210");
    EXPECT_EQ(fake.calls(), (QStringList{"userinfo", "uploadfile", "getfilepublink"}));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(app.svtool({"history", "list", "--json"}).out).array();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toObject().value("uploadedTo").toString(), "9876543210");
}

// A new connection from a sign-in is named after the account; the page shows it signed in and
// its Sign Out deletes only the token. A forged redirect before it makes no request at all.
TEST(PcloudApp, ANewSignInIsNamedAfterTheAccountAndSignsOutOnItsPage) {
    std::string why;
    if (!RunningApp::hasTools({"curl", "secret-tool", "openssl"}, &why))
        GTEST_SKIP() << why;
    QString error;
    const auto cert = makeSelfSignedCertificate(home() + "/tls-new", &error);
    ASSERT_TRUE(cert) << error.toStdString();
    FakeHttpServer server;
    ASSERT_TRUE(server.startTls(cert->certificatePath, cert->keyPath));
    FakePcloud fake(server, "clientid-12");
    RunningApp app;
    app.environment().insert("SV_EXTRA_CA_BUNDLE", cert->certificatePath);
    for (const QStringList& setting :
         {QStringList{"hostPcloudSignIn", server.baseUrl()},
          QStringList{"pcloudClientId", "clientid-12"},
          QStringList{"pcloudApiHosts", "api.pcloud.com," + fake.hostname()}})
        ASSERT_EQ(app.svtool(QStringList{"defaults", "write"} + setting).exitCode, 0);
    ASSERT_TRUE(app.start(&why)) << why;

    ASSERT_EQ(app.svtool({"open-url",
                          "skyvessel-pcloud://#access_token=x&hostname=evil.invalid&state=wrong"})
                  .exitCode,
              0);
    ASSERT_EQ(app.svtool({"signin", "pcloud"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !readFile(RunningApp::browserLog()).trimmed().isEmpty(); }));
    const QString authorize = QString::fromUtf8(readFile(RunningApp::browserLog()).trimmed());
    const QString redirect = runProcess("curl", {"-s", "--cacert", cert->certificatePath, "-o",
                                                 "/dev/null", "-w", "%{redirect_url}", authorize})
                                 .text();
    ASSERT_TRUE(redirect.startsWith("skyvessel-pcloud://")) << redirect.toStdString();
    ASSERT_EQ(app.open(redirect).exitCode, 0);
    QJsonArray connections;
    ASSERT_TRUE(waitUntil(
        [&] {
            connections =
                QJsonDocument::fromJson(app.svtool({"connections", "list", "--json"}).out).array();
            return connections.size() == 1;
        },
        20000))
        << fake.problems().join("; ").toStdString();
    const QJsonObject record = connections.first().toObject();
    const QString key = record.value("key").toString();
    EXPECT_EQ(record.value("name").toString(), fake.email());
    EXPECT_EQ(record.value("pcloud_hostname").toString(), fake.hostname());
    const QString account = "connection-" + key + "-pcloud";
    ASSERT_TRUE(waitUntil([&] { return !RunningApp::keyring(account).isEmpty(); }));
    EXPECT_EQ(RunningApp::keyring(account), fake.token());
    // The forged redirect came first and sent nothing: the one account look-up is the sign-in's.
    EXPECT_EQ(fake.calls(), QStringList{"userinfo"});

    const ProcessRun shown = app.svtool({"page", "state", "WizardPcloud", "--edit", key, "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QJsonObject controls =
        QJsonDocument::fromJson(shown.out).object().value("controls").toObject();
    EXPECT_EQ(controls.value("accountLine").toString(), "Logged in as: " + fake.email());
    EXPECT_EQ(controls.value("signInState").toString(), "signedIn");

    const ProcessRun signedOut = app.svtool(
        {"page", "state", "WizardPcloud", "--edit", key, "--action", "signoutAction", "--json"});
    ASSERT_EQ(signedOut.exitCode, 0) << signedOut.err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(signedOut.out)
                    .object()
                    .value("controls")
                    .toObject()
                    .value("signinVisible")
                    .toBool());
    EXPECT_EQ(RunningApp::keyring(account), QString());
    const QJsonArray after =
        QJsonDocument::fromJson(app.svtool({"connections", "list", "--json"}).out).array();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().toObject().value("key").toString(), key);
    EXPECT_EQ(after.first().toObject().value("pcloud_hostname").toString(), fake.hostname());
    EXPECT_NE(app.svtool({"page", "state", "WizardPcloud", "--edit", key, "--action",
                          "nothingOfThePage", "--json"})
                  .exitCode,
              0);
}

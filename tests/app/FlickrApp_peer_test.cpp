// Flickr with the application running and the Flickr fake (which checks every signature with an
// independent OAuth 1.0a implementation): svtool signin opens the authorize page, the fake's
// redirect handed to a second start stores the access token and its secret (a callback for
// another request token stores nothing), then `sv` uploads a shot and prints the photo page,
// which the history keeps with the photo id; a stat="fail" reply ends with Flickr's alert and no
// row.

#include "RunningApp.h"
#include "fakes/FakeFlickr.h"

#include <QJsonArray>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

TEST(FlickrApp, SignInAndUploadThroughTheRunningApplication) {
    std::string why;
    if (!RunningApp::hasTools({"curl", "secret-tool"}, &why))
        GTEST_SKIP() << why;
    QString reason;
    if (!FakeFlickr::canCheckSignatures(&reason))
        GTEST_SKIP() << reason.toStdString();
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeFlickr fake(server, "0123456789abcdef0123456789abcdef", "fedcba9876543210");
    RunningApp app;
    auto settings = fake.settings();
    settings.append(qMakePair(QStringLiteral("hostFlickrWeb"), QStringLiteral("flickr.test")));
    for (const auto& [key, value] : settings)
        ASSERT_EQ(app.svtool({"defaults", "write", key, value}).exitCode, 0);
    const ProcessRun added = app.svtool({"connections", "add", "flickr", "--name", "Flickr"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text();
    ASSERT_TRUE(app.start(&why)) << why;

    const ProcessRun signin = app.svtool({"signin", "flickr", "--edit", key});
    ASSERT_EQ(signin.exitCode, 0) << signin.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !readFile(RunningApp::browserLog()).trimmed().isEmpty(); }))
        << fake.problems().join("; ").toStdString();
    const QString authorize = QString::fromUtf8(readFile(RunningApp::browserLog()).trimmed());
    EXPECT_EQ(authorize, server.url("/oauth/authorize?oauth_token=req-token-1&perms=delete"));
    const QString redirect =
        runProcess("curl", {"-s", "-o", "/dev/null", "-w", "%{redirect_url}", authorize}).text();
    // curl writes the callback's empty path as "/", as some browsers do.
    ASSERT_TRUE(redirect.startsWith("skyvessel-flickr://callback")) << redirect.toStdString();

    // A callback for another request token is not acted on.
    QString forged = redirect;
    forged.replace("oauth_token=req-token-1", "oauth_token=someone-elses");
    ASSERT_EQ(app.open(forged).exitCode, 0);
    QThread::msleep(500);
    const QString secretAccount = "connection-" + key + "-flickr-secret";
    EXPECT_EQ(RunningApp::keyring(secretAccount), QString());

    ASSERT_EQ(app.open(redirect).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !RunningApp::keyring(secretAccount).isEmpty(); }, 15000))
        << fake.problems().join("; ").toStdString();
    EXPECT_EQ(RunningApp::keyring(secretAccount), fake.accessSecret());
    EXPECT_EQ(RunningApp::keyring("connection-" + key + "-flickr"), fake.accessToken());

    // The upload through the running application prints the photo page.
    const QString shot = writeFile("files/shot.png", readFile(sourceDir() + "/tests/data/t.png"));
    const ProcessRun uploaded = app.sv({shot});
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    const QString page = "https://flickr.test/photos/12345678@N01/52000000001/";
    EXPECT_EQ(uploaded.text(), page);
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    EXPECT_EQ(fake.lastUpload().last().body, readFile(shot));
    QJsonArray rows =
        QJsonDocument::fromJson(app.svtool({"history", "list", "--json"}).out).array();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toObject().value("url").toString(), page);
    EXPECT_EQ(rows.first().toObject().value("identifier").toString(), "52000000001");

    // A stat="fail" reply: Flickr's alert, no row.
    fake.failNextUpload("Upload refused for the test");
    const ProcessRun refused = app.sv({shot});
    EXPECT_NE(refused.exitCode, 0);
    ASSERT_FALSE(RunningApp::alerts().isEmpty());
    EXPECT_EQ(RunningApp::alerts().last().value("title").toString(),
              "Unable to upload file to Flickr");
    EXPECT_EQ(RunningApp::alerts().last().value("text").toString(), "Upload refused for the test");
    rows = QJsonDocument::fromJson(app.svtool({"history", "list", "--json"}).out).array();
    EXPECT_EQ(rows.size(), 1);
}

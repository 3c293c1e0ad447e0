// Connection tests through the page clients and WeTransfer against Apache mod_dav (plain, and
// over TLS as the Fastmail Files host), the Nextcloud and Google Cloud Storage fakes, and the
// WeTransfer fake on an S3 peer: the test file arrives, its link is reported with the fixed
// icon, a failure carries the client's message and error, a cancelled test's failure is
// silent, and none runs the clean-up.

#include "ConnectionTestFixture.h"
#include "deletion/connectiontest/ProviderTestTexts.h"
#include "fakes/FakeGoogleCloudStorage.h"
#include "fakes/FakeNextcloud.h"
#include "fakes/FakeWeTransfer.h"
#include "peers/S3Peer.h"
#include "peers/WebDavPeer.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/WebDavAddresses.h"
#include "transports/ProviderHosts.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

namespace ptexts = providertesttexts;

QByteArray resource(const char* name) {
    QFile f(QStringLiteral(":/connection-test/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PageConnectionTest : public ConnectionTestFixture {
protected:
    void TearDown() override {
        ConnectionTestFixture::TearDown();
        for (const QString& key : m_defaults)
            UserDefaults::standard().remove(key);
        qunsetenv("SV_EXTRA_CA_BUNDLE");
    }
    void setDefault(const QString& key, const QString& value) {
        UserDefaults::standard().setString(key, value);
        m_defaults << key;
    }
    void startDav(bool tls) {
        WebDavPeer::Options options;
        options.tls = tls;
        m_peer = std::make_unique<WebDavPeer>(options);
        const Status s = m_peer->start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        if (tls)
            qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(m_peer->certificatePath()));
    }
    int reloads() { return int(posts().count(QStringLiteral("reloadPopover"))); }

    std::unique_ptr<WebDavPeer> m_peer;
    QStringList m_defaults;
};

} // namespace

TEST_F(PageConnectionTest, WebDavUploadsThePageAndAFailureCarriesTheClientsMessage) {
    startDav(false);
    const QString key =
        addConnection(QStringLiteral("webdav"),
                      {{QStringLiteral("webdav_server"), m_peer->url()},
                       {QStringLiteral("webdav_username"), m_peer->user()},
                       {QStringLiteral("webdav_url"), QStringLiteral("https://files.test")}},
                      m_peer->password());
    auto report = finalReport(ConnectionTest::testConnectionWith(key));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_EQ(report->url, QStringLiteral("https://files.test/test-connection.html"));
    EXPECT_EQ(readFile(m_peer->dataFolder() + QStringLiteral("/test-connection.html")),
              resource("test-connection.html"));
    EXPECT_EQ(icons().last(), QStringLiteral("menu-success"));

    const QString wrong = addConnection(
        QStringLiteral("webdav"),
        {{QStringLiteral("webdav_server"), m_peer->url(QStringLiteral("missing/folder"))},
         {QStringLiteral("webdav_username"), m_peer->user()},
         {QStringLiteral("webdav_url"), QStringLiteral("https://files.test")}},
        m_peer->password());
    const int before = reloads();
    report = finalReport(ConnectionTest::testConnectionWith(wrong));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_TRUE(report->text.startsWith(QStringLiteral("Failed to upload file to WebDAV Server")))
        << report->text.toStdString();
    ASSERT_TRUE(report->originalError);
    EXPECT_FALSE(report->originalError->isEmpty());
    EXPECT_EQ(icons().last(), QStringLiteral("menu-error"));
    EXPECT_EQ(reloads(), before) << "no clean-up";
}

TEST_F(PageConnectionTest, ACancelledWebDavTestStaysSilentWhenItFails) {
    // A server that refuses the PUT only after a while: the abort comes first.
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeHttpResponse slow = FakeHttpResponse::text(500, "later");
    slow.delayMs = 1500;
    server.route("PUT", "/*", slow);
    const QString key =
        addConnection(QStringLiteral("webdav"),
                      {{QStringLiteral("webdav_server"), server.url(QStringLiteral("/dav"))},
                       {QStringLiteral("webdav_username"), QStringLiteral("u")},
                       {QStringLiteral("webdav_url"), QStringLiteral("https://files.test")}},
                      QStringLiteral("pw"));
    const QString id = ConnectionTest::testConnectionWith(key);
    ASSERT_TRUE(server.waitForRequests(1, 10000));
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    dispatch::waitForGlobalQueues();
    settle();
    ASSERT_FALSE(reports(id).empty());
    for (const TestReport& r : reports(id))
        EXPECT_FALSE(r.isFinal()) << r.text.toStdString();
    EXPECT_FALSE(icons().contains(QStringLiteral("menu-error")));
}

TEST_F(PageConnectionTest, FastmailOverTlsAndNextcloudSendTheirTestFiles) {
    startDav(true);
    setDefault(webdavaddresses::fastmailFilesHost().key,
               QStringLiteral("127.0.0.1:%1").arg(m_peer->port()));
    const QString fastmail =
        addConnection(QStringLiteral("fastmail"),
                      {{QStringLiteral("webdav_server"), QStringLiteral("tests")},
                       {QStringLiteral("webdav_username"), m_peer->user()},
                       {QStringLiteral("webdav_url"), QStringLiteral("https://fm.test/tests")}},
                      m_peer->password());
    auto report = finalReport(ConnectionTest::testConnectionWith(fastmail));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString() << m_peer->logTail().toStdString();
    EXPECT_EQ(report->url, QStringLiteral("https://fm.test/tests/test-connection.html"));

    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeNextcloud cloud(server, QStringLiteral("ann"), QStringLiteral("nc pw"));
    const QString nextcloud =
        addConnection(QStringLiteral("nextcloud"),
                      {{QStringLiteral("webdav_server"), server.url(QStringLiteral("/"))},
                       {QStringLiteral("webdav_username"), QStringLiteral("ann")},
                       {QStringLiteral("webdav_folder"), QStringLiteral("Tests")}},
                      QStringLiteral("nc pw"));
    report = finalReport(ConnectionTest::testConnectionWith(nextcloud));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_EQ(cloud.file(QStringLiteral("Tests/test-connection.png")),
              std::optional<QByteArray>(resource("test-connection.png")));
    EXPECT_EQ(report->url, cloud.shareLink(QStringLiteral("Tests/test-connection.png")));
    EXPECT_TRUE(cloud.problems().isEmpty()) << cloud.problems().join('\n').toStdString();
}

TEST_F(PageConnectionTest, GoogleCloudStorageLinksTheTestPageThroughTheAlias) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeGoogleCloudStorage fake(server, QStringLiteral("sv-tests"));
    setDefault(providerhosts::googleApisUrl().key, server.baseUrl());
    setDefault(providerhosts::googleStorageUrl().key, server.baseUrl());
    setDefault(providerhosts::googleTokenUrl().key, fake.tokenUrl());
    const QString key =
        addConnection(QStringLiteral("googlecloud"),
                      {{QStringLiteral("bucketName"), QStringLiteral("sv-tests")},
                       {QStringLiteral("alias"), QStringLiteral("https://cdn.example.test")},
                       {QStringLiteral("privateKeyBookmarkUrl"),
                        fake.writeKeyFile(QStringLiteral("keys/account.json"))}});
    auto report = finalReport(ConnectionTest::testConnectionWith(key));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_EQ(report->url, QStringLiteral("https://cdn.example.test/test-connection.html"));
    ASSERT_TRUE(fake.object(QStringLiteral("test-connection.html")));
    EXPECT_EQ(fake.object(QStringLiteral("test-connection.html"))->bytes,
              resource("test-connection.html"));

    fake.refuseNextUpload(403);
    report = finalReport(ConnectionTest::testConnectionWith(key));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_FALSE(report->text.isEmpty());
    EXPECT_TRUE(report->originalError);
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

TEST_F(PageConnectionTest, WeTransferAuthorisesAnnouncesAndUploadsTheTestPage) {
    S3Peer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeWeTransfer fake(
        server, QStringLiteral("wt-key"),
        {peer.endpoint(), peer.region(), peer.accessKey(), peer.secretKey(), peer.bucket()});
    setDefault(driveaddresses::weTransferApi().key, server.url(QStringLiteral("/v2")));
    const QString key = addConnection(QStringLiteral("wetransfer"), {}, QStringLiteral("wt-key"));
    auto report = finalReport(ConnectionTest::testConnectionWith(key));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString()
                                 << fake.problems().join('\n').toStdString();
    EXPECT_EQ(report->url, fake.link());
    EXPECT_EQ(fake.steps().first(), QStringLiteral("authorize"));
    EXPECT_EQ(fake.steps().last(), QStringLiteral("finalize"));

    const QString wrong = addConnection(QStringLiteral("wetransfer"), {}, QStringLiteral("nope"));
    report = finalReport(ConnectionTest::testConnectionWith(wrong));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_EQ(report->text, ptexts::weTransferNotConnected());
    EXPECT_TRUE(report->originalError);

    // A finished transfer without a link is the upload's failure.
    fake.inject(QStringLiteral("finalize"), FakeHttpResponse::json(200, R"({"url":""})"));
    report = finalReport(ConnectionTest::testConnectionWith(key));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_EQ(report->text, ptexts::weTransferNotUploaded());
    EXPECT_EQ(report->originalError, QStringLiteral("WeTransfer returned no link."));
}

TEST_F(PageConnectionTest, TheOlderGoogleDriveTypeFailsAtOnceAfterCredentialsFound) {
    const QString key = addConnection(QStringLiteral("drive"));
    const QString id = ConnectionTest::testConnectionWith(key);
    const auto report = finalReport(id, 2000);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->failure);
    EXPECT_EQ(texts(id),
              (QStringList{
                  ConnectionTest::credentialsFoundText(),
                  QStringLiteral("Google Drive (legacy) connections are no longer supported.")}));
}

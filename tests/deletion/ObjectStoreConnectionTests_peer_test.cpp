// Connection tests of the object stores: the S3 family against s3rver and against a store that
// refuses, Azure against azurite with a token the test makes, and fakes of B2 and Rackspace
// Cloud Files that check what they receive.

#include "ConnectionTestFixture.h"
#include "deletion/connectiontest/ObjectStoreTestTexts.h"
#include "fakes/FakeB2.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeRackspace.h"
#include "peers/AzuritePeer.h"
#include "peers/S3Peer.h"
#include "platform/HttpClient.h"
#include "transports/ProviderHosts.h"
#include "transports/QtPrinters.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureSharedKey.h"
#include "transports/azure/AzureTexts.h"
#include "transports/b2/VXB2Client.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class ObjectStoreTest : public ConnectionTestFixture {
protected:
    // Waits for the run's one final report after "Credentials found...".
    TestReport finalOf(const QString& id) {
        const auto final = finalReport(id);
        EXPECT_TRUE(final.has_value());
        int finals = 0;
        for (const TestReport& r : reports(id))
            finals += r.isFinal() ? 1 : 0;
        EXPECT_EQ(finals, 1);
        return final.value_or(TestReport{});
    }

    static Dict merged(Dict fields, const Dict& extra) {
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return fields;
    }
};

// ---- S3

class S3Test : public ObjectStoreTest {
protected:
    void SetUp() override {
        ObjectStoreTest::SetUp();
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    }
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_peer.port()); }

    S3Peer m_peer;
};

} // namespace

TEST_F(S3Test, TheTestPageIsAPublicHtmlObjectCachedForAYear) {
    // A bucket value with a blank and two folders: the bucket without the blank, the folders as
    // the key prefix.
    const QString key =
        addConnection(QStringLiteral("s3"),
                      {{QStringLiteral("s3_bucket"), QStringLiteral("sv-bu cket/tests/%year%")},
                       {QStringLiteral("s3_access_key"), m_peer.accessKey()},
                       {QStringLiteral("s3_region"), hostPort()},
                       {QStringLiteral("s3_pathStyle"), true},
                       {QStringLiteral("s3_ssl"), false}},
                      m_peer.secretKey());
    const QString id = ConnectionTest::testConnectionWith(key);
    const TestReport final = finalOf(id);
    ASSERT_TRUE(final.success) << final.text.toStdString() << " "
                               << final.originalError.value_or(QString()).toStdString();
    const QString year = QString::number(QDate::currentDate().year());
    const QRegularExpression link(
        QStringLiteral("^http://%1/sv-bucket/tests/%2/test-connection-[A-Za-z0-9]{5}\\.html$")
            .arg(QRegularExpression::escape(hostPort()), year));
    EXPECT_TRUE(link.match(final.url).hasMatch()) << final.url.toStdString();
    EXPECT_EQ(icons().last(), QStringLiteral("menu-success"));

    HttpRequest head("HEAD", final.url);
    const auto answer = HttpClient().perform(head);
    ASSERT_TRUE(answer.ok()) << answer.error().message.toStdString();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->headers.valueOr("Cache-Control"), "max-age=31536000");
    EXPECT_EQ(answer->headers.valueOr("Content-Type"), "text/html; charset=utf-8");
}

TEST(S3TestSentences, TheLastStatusNamedInTheErrorChoosesTheSentence) {
    const QString name = QStringLiteral("IDrive e2");
    struct Case {
        const char* description;
        QString sentence;
    };
    const std::vector<Case> cases = {
        {"Request failed: moved permanently (301)", objecttexts::s3WrongRegion(name)},
        {"Request failed: forbidden (403)", objecttexts::s3NotAuthenticated(name)},
        {"Request failed: not found (404)", objecttexts::s3NoBucket(name)},
        {"403 then 404", objecttexts::s3NoBucket(name)},
        {"404 then 301", objecttexts::s3NoBucket(name)},
        {"Could not connect",
         objecttexts::s3NotConnected(name, QStringLiteral("Could not connect"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(objecttexts::s3Failure(name, QString::fromLatin1(c.description)), c.sentence)
            << c.description;
}

TEST_F(ObjectStoreTest, AStoreThatRefusesGetsItsSentenceAndItsOwnMessage) {
    FakeHttpServer store;
    ASSERT_TRUE(store.start());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(store.port());
    struct Case {
        int status;
        QString sentence;
    };
    const std::vector<Case> cases = {
        {301, objecttexts::s3WrongRegion(server)},
        {403, objecttexts::s3NotAuthenticated(server)},
        {404, objecttexts::s3NoBucket(server)},
    };
    for (const Case& c : cases) {
        const QByteArray message = "The store says no, with status " + QByteArray::number(c.status);
        store.enqueue("PUT", "/*",
                      FakeHttpResponse::xml(c.status, "<?xml version=\"1.0\"?><Error><Code>Nope"
                                                      "</Code><Message>" +
                                                          message + "</Message></Error>"));
        const QString key = addConnection(QStringLiteral("customs3"),
                                          {{QStringLiteral("s3_bucket"), QStringLiteral("b")},
                                           {QStringLiteral("s3_access_key"), QStringLiteral("A")},
                                           {QStringLiteral("customs3_server"), server},
                                           {QStringLiteral("s3_pathStyle"), true},
                                           {QStringLiteral("s3_ssl"), false}},
                                          QStringLiteral("S"));
        const TestReport final = finalOf(ConnectionTest::testConnectionWith(key));
        EXPECT_TRUE(final.failure) << c.status;
        EXPECT_EQ(final.text, c.sentence) << c.status;
        EXPECT_EQ(final.originalError, QString::fromLatin1(message)) << c.status;
        EXPECT_EQ(icons().last(), QStringLiteral("menu-error"));
    }
    // The objects were addressed path-style with the test's headers.
    const FakeHttpRequest put = store.lastRequest();
    EXPECT_TRUE(put.path.startsWith("/b/test-connection-")) << put.path.toStdString();
    EXPECT_EQ(put.header("x-amz-acl"), QByteArray("public-read"));
    EXPECT_EQ(put.header("Cache-Control"), QByteArray("max-age=31536000"));
}

// ---- Azure

TEST_F(ObjectStoreTest, AzureStoresTheBlobAsHtmlAndReportsItsAddress) {
    AzuritePeer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    UserDefaults::standard().setString(providerhosts::azureBlobEndpoint().key,
                                       QStringLiteral("http://127.0.0.1:%1/%2").arg(peer.port()));
    auto opened = AzureContainer::open(peer.blobEndpoint() + QStringLiteral("/tests"));
    ASSERT_TRUE(opened.ok());
    std::optional<AzureContainer> admin = opened.value();
    ASSERT_TRUE(admin->useSharedKey(peer.accountName(), peer.accountKey()).ok());
    ASSERT_TRUE(admin->create().ok());
    const QString sas = AzureSharedKey::containerSas(
        peer.accountName(), QByteArray::fromBase64(peer.accountKey().toLatin1()),
        QStringLiteral("tests"), QStringLiteral("racwdl"),
        QDateTime::currentDateTimeUtc().addSecs(3600));
    const Dict fields{{QStringLiteral("azure_storageAccount"), peer.accountName()},
                      {QStringLiteral("azure_container"), QStringLiteral("tests")}};

    const TestReport final = finalOf(
        ConnectionTest::testConnectionWith(addConnection(QStringLiteral("azure"), fields, sas)));
    ASSERT_TRUE(final.success) << final.text.toStdString();
    const QString name = final.url.section(QLatin1Char('/'), -1);
    EXPECT_EQ(final.url, QStringLiteral("%1/tests/%2").arg(peer.blobEndpoint(), name));
    const QString local = writeFile(QStringLiteral("readback.html"), {});
    const auto blob = admin->download(name, local);
    ASSERT_TRUE(blob.ok());
    EXPECT_EQ(blob->headers.valueOr("Content-Type"), "text/html");
    EXPECT_TRUE(readFile(local).contains("<html"));

    // A container that does not exist: the connection sentence with the store's words.
    const TestReport missing = finalOf(ConnectionTest::testConnectionWith(addConnection(
        QStringLiteral("azure"),
        merged(fields, {{QStringLiteral("azure_container"), QStringLiteral("gone")}}), sas)));
    EXPECT_TRUE(missing.failure);
    EXPECT_EQ(missing.text, azuretexts::connectFailed());
    EXPECT_FALSE(missing.originalError.value_or(QString()).isEmpty());
    UserDefaults::standard().remove(providerhosts::azureBlobEndpoint().key);
}

// ---- B2

TEST_F(ObjectStoreTest, B2SaysItUploadsThenReportsTheLinkAndLeavesTheRegistry) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeB2 fake(server, QStringLiteral("acc1"), QStringLiteral("K1"), QStringLiteral("bid"),
                1024 * 1024);
    UserDefaults::standard().setString(providerhosts::b2ApiUrl().key, server.baseUrl());
    const Dict fields{{QStringLiteral("b2_accountId"), QStringLiteral("acc1")},
                      {QStringLiteral("b2_bucketId"), QStringLiteral("bid")},
                      {QStringLiteral("b2_bucketName"), QStringLiteral("shots")}};

    const QString id = ConnectionTest::testConnectionWith(
        addConnection(QStringLiteral("b2"), fields, QStringLiteral("K1")));
    const TestReport final = finalOf(id);
    EXPECT_EQ(texts(id),
              (QStringList{ConnectionTest::credentialsFoundText(), objecttexts::b2Uploading(),
                           ConnectionTestRun::successText()}));
    EXPECT_TRUE(final.success);
    EXPECT_EQ(final.url, fake.downloadUrl() + QStringLiteral("/file/shots/test-connection.html"));
    EXPECT_EQ(fake.calls(),
              (QStringList{QStringLiteral("authorize"), QStringLiteral("get_upload_url"),
                           QStringLiteral("upload_file")}));
    ASSERT_TRUE(fake.file(QStringLiteral("test-connection.html")));
    EXPECT_TRUE(fake.file(QStringLiteral("test-connection.html"))->bytes.contains("<html"));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();

    const QString refused = ConnectionTest::testConnectionWith(
        addConnection(QStringLiteral("b2"), fields, QStringLiteral("wrong key")));
    const TestReport refusal = finalOf(refused);
    EXPECT_EQ(texts(refused), (QStringList{ConnectionTest::credentialsFoundText(),
                                           objecttexts::b2NotAuthorised()}));
    EXPECT_TRUE(refusal.originalError.has_value());
    UserDefaults::standard().remove(providerhosts::b2ApiUrl().key);
}

// ---- Rackspace

TEST_F(ObjectStoreTest, RackspaceNeedsThePublicContainerAndLinksThroughItsCdn) {
    FakeHttpServer us, uk;
    ASSERT_TRUE(us.start() && uk.start());
    FakeRackspace fake(uk, QStringLiteral("me"), QStringLiteral("api-key"),
                       {{QStringLiteral("public"), true}, {QStringLiteral("private"), false}});
    UserDefaults::standard().setString(providerhosts::rackspaceUsAuthUrl().key, us.baseUrl());
    UserDefaults::standard().setString(providerhosts::rackspaceUkAuthUrl().key, uk.baseUrl());
    const Dict fields{{QStringLiteral("rackspace_username"), QStringLiteral("me")},
                      {QStringLiteral("rackspace_region"), QStringLiteral("uk")},
                      {QStringLiteral("rackspace_ssl"), true}};
    auto test = [&](const QString& container, const Dict& extra = {}) {
        return finalOf(ConnectionTest::testConnectionWith(addConnection(
            QStringLiteral("rackspace"),
            merged(merged(fields, {{QStringLiteral("rackspace_container"), container}}), extra),
            QStringLiteral("api-key"))));
    };

    const TestReport ok = test(QStringLiteral("public"));
    ASSERT_TRUE(ok.success) << ok.text.toStdString();
    const QString name = ok.url.section(QLatin1Char('/'), -1);
    EXPECT_EQ(ok.url, fake.cdnSslUri(QStringLiteral("public")) + QLatin1Char('/') + name);
    const auto stored = fake.object(QStringLiteral("public"), name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->first, QStringLiteral("text/html"));
    EXPECT_EQ(test(QStringLiteral("public"),
                   {{QStringLiteral("rackspace_alias"), QStringLiteral("cdn.test")}})
                  .url.section(QLatin1Char('/'), 0, 2),
              QStringLiteral("https://cdn.test"));

    const TestReport notPublic = test(QStringLiteral("private"));
    EXPECT_EQ(notPublic.text, objecttexts::rackspaceMissingCdnContainer(QStringLiteral("private")));
    EXPECT_EQ(notPublic.originalError, objecttexts::rackspaceCdnHint());
    const TestReport missing = test(QStringLiteral("elsewhere"));
    EXPECT_EQ(missing.text, objecttexts::rackspaceMissingContainer(QStringLiteral("elsewhere")));
    EXPECT_FALSE(missing.originalError.has_value());
    // "UK" is not "uk": the US service, which knows no such account.
    const TestReport us1 = test(QStringLiteral("public"),
                                {{QStringLiteral("rackspace_region"), QStringLiteral("UK")}});
    EXPECT_EQ(us1.text, objecttexts::rackspaceAuthFailed());
    EXPECT_GT(us.requestCount(), 0);
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
    UserDefaults::standard().remove(providerhosts::rackspaceUsAuthUrl().key);
    UserDefaults::standard().remove(providerhosts::rackspaceUkAuthUrl().key);
}

// Deletions from the object stores outside the S3 family: azurite with a token the test makes,
// and fakes of B2, Google Cloud Storage, Bunny Storage, Rackspace Cloud Files and the former
// hosted storage that check every request. The object goes, then the record; a refusal keeps
// the record and says why.

#include "DeletionFixture.h"
#include "fakes/FakeB2.h"
#include "fakes/FakeBunnyStorage.h"
#include "fakes/FakeCloudService.h"
#include "fakes/FakeGoogleCloudStorage.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeRackspace.h"
#include "fakes/TestCertificate.h"
#include "links/VXSVCloudManager.h"
#include "peers/AzuritePeer.h"
#include "transports/ProviderHosts.h"
#include "transports/QtPrinters.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureSharedKey.h"
#include "transports/b2/VXB2Client.h"
#include "transports/bunny/BunnyService.h"
#include "transports/gcs/GoogleCloudStorageClient.h"
#include "transports/rackspace/RackspaceCloudFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <future>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class ObjectStoreDeletion : public DeletionFixture {
protected:
    void TearDown() override {
        DeletionFixture::TearDown();
        for (const QString& key : m_hostKeys)
            UserDefaults::standard().remove(key);
    }
    void setHost(const QString& key, const QString& value) {
        UserDefaults::standard().setString(key, value);
        m_hostKeys << key;
    }
    QString sample(const QString& name) { return file(name, "\x89PNG sample bytes"); }

    QStringList m_hostKeys;
};

} // namespace

TEST_F(ObjectStoreDeletion, AzureRemovesTheBlobThroughTheContainerToken) {
    AzuritePeer peer;
    ASSERT_TRUE(peer.start().ok());
    setHost(providerhosts::azureBlobEndpoint().key,
            QStringLiteral("http://127.0.0.1:%1/%2").arg(peer.port()));
    auto opened = AzureContainer::open(peer.blobEndpoint() + QStringLiteral("/shots"));
    ASSERT_TRUE(opened.ok());
    std::optional<AzureContainer> admin = opened.value();
    ASSERT_TRUE(admin->useSharedKey(peer.accountName(), peer.accountKey()).ok());
    ASSERT_TRUE(admin->create().ok());
    ASSERT_TRUE(admin
                    ->uploadBlob(QStringLiteral("a b.png"), sample(QStringLiteral("a.png")),
                                 QStringLiteral("image/png"))
                    .ok());
    const QString sas = AzureSharedKey::containerSas(
        peer.accountName(), QByteArray::fromBase64(peer.accountKey().toLatin1()),
        QStringLiteral("shots"), QStringLiteral("racwdl"),
        QDateTime::currentDateTimeUtc().addSecs(3600));
    const QString key =
        addConnection(QStringLiteral("azure"),
                      {{QStringLiteral("azure_storageAccount"), peer.accountName()},
                       {QStringLiteral("azure_container"), QStringLiteral("shots")}},
                      sas);

    const auto outcome = remove(addRecord(QStringLiteral("azure"), key, QStringLiteral("a b.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->deleted) << outcome->reason.toStdString();
    const auto gone = admin->download(QStringLiteral("a b.png"), writeFile("readback", {}));
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().code, 404);
    EXPECT_EQ(m_notifications->bodies(),
              QStringList{QStringLiteral("The shared file has been successfully deleted from "
                                         "Microsoft Azure.")});

    // Once gone, the failure names Azure.
    const auto again = remove(addRecord(QStringLiteral("azure"), key, QStringLiteral("a b.png")));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->deleted);
    EXPECT_TRUE(m_alerts->texts.contains(
        QStringLiteral("The shared file could not be deleted from Azure.")))
        << m_alerts->texts.join('|').toStdString();
}

TEST_F(ObjectStoreDeletion, B2DeletesThePageThenTheFileAndLeavesTheRegistry) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeB2 fake(server, QStringLiteral("acc1"), QStringLiteral("K1"), QStringLiteral("bid"),
                1024 * 1024);
    setHost(providerhosts::b2ApiUrl().key, server.baseUrl());
    const Dict fields{{QStringLiteral("b2_accountId"), QStringLiteral("acc1")},
                      {QStringLiteral("b2_bucketId"), QStringLiteral("bid")},
                      {QStringLiteral("b2_bucketName"), QStringLiteral("shots")}};
    const QString key = addConnection(QStringLiteral("b2"), fields, QStringLiteral("K1"));

    // Two files as an upload with its landing page leaves them.
    auto uploaded = [&](const QString& name) {
        std::promise<B2UploadResult> done;
        VXB2Client::clientWithAccountId(
            QStringLiteral("acc1"), QStringLiteral("K1"), QStringLiteral("bid"),
            QStringLiteral("shots"), [&](std::shared_ptr<VXB2Client> client, const QString&) {
                client->uploadFileAtPath(sample(name), name,
                                         [&done, client](const B2UploadResult& r) {
                                             VXB2Client::sharedClient().deleteClient(client);
                                             done.set_value(r);
                                         },
                                         {}, {});
            });
        return done.get_future().get();
    };
    const B2UploadResult page = uploaded(QStringLiteral("page.html"));
    const B2UploadResult shot = uploaded(QStringLiteral("shot.png"));
    ASSERT_FALSE(page.failed() || shot.failed());

    const auto outcome = remove(addRecord(QStringLiteral("b2"), key, QStringLiteral("shot.png"),
                                          {{QStringLiteral("b2_fileId"), shot.fileId},
                                           {QStringLiteral("b2_fileName"), shot.fileName},
                                           {QStringLiteral("b2_landingPageId"), page.fileId},
                                           {QStringLiteral("b2_landingPageName"), page.fileName}}));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    QStringList deleted;
    for (const FakeHttpRequest& r : server.requests())
        if (r.path.endsWith("/b2_delete_file_version"))
            deleted << QJsonDocument::fromJson(r.body).object().value("fileName").toString();
    EXPECT_EQ(deleted, (QStringList{page.fileName, shot.fileName}));
    EXPECT_FALSE(fake.file(QStringLiteral("shot.png")));
    EXPECT_FALSE(fake.file(QStringLiteral("page.html")));

    // A refused delete shows the client's message under the store's sentence.
    const auto refused = remove(addRecord(QStringLiteral("b2"), key, QStringLiteral("shot.png"),
                                          {{QStringLiteral("b2_fileId"), shot.fileId},
                                           {QStringLiteral("b2_fileName"), shot.fileName}}));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->removeFromHistory);
    ASSERT_FALSE(m_alerts->titles.isEmpty());
    EXPECT_EQ(m_alerts->titles.last(),
              QStringLiteral("The shared file could not be deleted from Backblaze B2."));
    EXPECT_TRUE(m_alerts->texts.last().contains(QStringLiteral("File not present")))
        << m_alerts->texts.last().toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

TEST_F(ObjectStoreDeletion, GoogleCloudStorageDeletesThroughThePageClient) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeGoogleCloudStorage fake(server, QStringLiteral("sv-shots"));
    setHost(providerhosts::googleApisUrl().key, server.baseUrl());
    setHost(providerhosts::googleStorageUrl().key, server.baseUrl());
    setHost(providerhosts::googleTokenUrl().key, fake.tokenUrl());
    const Dict fields{{QStringLiteral("bucketName"), QStringLiteral("sv-shots")},
                      {QStringLiteral("privateKeyBookmarkUrl"),
                       fake.writeKeyFile(QStringLiteral("keys/account.json"))}};
    GoogleCloudStorageClient client(fields);
    ASSERT_FALSE(client
                     .uploadFileAtPath(sample(QStringLiteral("a.png")), {}, {},
                                       QStringLiteral("in folder/a.png"))
                     .failed());
    ASSERT_TRUE(fake.object(QStringLiteral("in folder/a.png")));
    const QString key = addConnection(QStringLiteral("googlecloud"), fields);

    const auto outcome =
        remove(addRecord(QStringLiteral("googlecloud"), key, QStringLiteral("in folder/a.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->deleted) << outcome->reason.toStdString();
    EXPECT_FALSE(fake.object(QStringLiteral("in folder/a.png")));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

TEST_F(ObjectStoreDeletion, BunnyDeletesWithTheAccessKeyAndKeepsTheRecordOnA404) {
    FakeHttpServer server;
    auto cert = makeSelfSignedCertificate(makeFolder(QStringLiteral("tls")));
    ASSERT_TRUE(cert);
    ASSERT_TRUE(server.startTls(cert->certificatePath, cert->keyPath));
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    FakeBunnyStorage fake(server, QStringLiteral("zone"), QStringLiteral("access"));
    setHost(providerhosts::bunnyStorageHost().key,
            QStringLiteral("127.0.0.1:%1").arg(server.port()));
    const QString key = addConnection(QStringLiteral("bunny"),
                                      {{QStringLiteral("storageZoneName"), QStringLiteral("zone")},
                                       {QStringLiteral("pullZoneHost"), QStringLiteral("cdn.test")},
                                       {QStringLiteral("region"), QString()}},
                                      QStringLiteral("access"));
    const BunnyService service(QStringLiteral("access"), QStringLiteral("zone"), QString(),
                               QStringLiteral("cdn.test"), [](double) { return true; });
    std::promise<bool> placed;
    service.uploadFileWithPath(
        sample(QStringLiteral("a.png")), QStringLiteral("u/a.png"),
        [&](bool ok, const QString&, const QString&, const QString&) { placed.set_value(ok); });
    ASSERT_TRUE(placed.get_future().get());

    const auto outcome = remove(addRecord(QStringLiteral("bunny"), key, QStringLiteral("u/a.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->deleted) << outcome->reason.toStdString();
    EXPECT_FALSE(fake.file(QStringLiteral("u/a.png")));

    fake.answerNext("DELETE", 404, "Object Not Found");
    auto record = addRecord(QStringLiteral("bunny"), key, QStringLiteral("u/b.png"));
    const auto kept = remove(record);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->removeFromHistory);
    ASSERT_FALSE(m_alerts->texts.isEmpty());
    EXPECT_EQ(m_alerts->titles.last(),
              QStringLiteral("The shared file could not be deleted from Bunny."));
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("Bunny Storage returned status 404 on delete."));
    qunsetenv("SV_EXTRA_CA_BUNDLE");
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

TEST_F(ObjectStoreDeletion, RackspaceDeletesThenPurgesAndNeedsThePublicContainer) {
    FakeHttpServer us;
    ASSERT_TRUE(us.start());
    FakeRackspace fake(us, QStringLiteral("me"), QStringLiteral("api-key"),
                       {{QStringLiteral("public"), true}, {QStringLiteral("private"), false}});
    setHost(providerhosts::rackspaceUsAuthUrl().key, us.baseUrl());
    RackspaceCloudFiles client(RackspaceCloudFiles::Provider::US, QStringLiteral("me"),
                               QStringLiteral("api-key"));
    ASSERT_TRUE(client.authenticate().ok());
    ASSERT_TRUE(client
                    .uploadObject(QStringLiteral("public"), QStringLiteral("a.png"),
                                  QStringLiteral("image/png"), sample(QStringLiteral("a.png")))
                    .ok());
    auto connection = [&](const QString& container) {
        return addConnection(QStringLiteral("rackspace"),
                             {{QStringLiteral("rackspace_username"), QStringLiteral("me")},
                              {QStringLiteral("rackspace_container"), container}},
                             QStringLiteral("api-key"));
    };

    const auto outcome =
        remove(addRecord(QStringLiteral("rackspace"), connection(QStringLiteral("public")),
                         QStringLiteral("a.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->deleted) << outcome->reason.toStdString();
    EXPECT_FALSE(fake.object(QStringLiteral("public"), QStringLiteral("a.png")));
    EXPECT_TRUE(
        fake.requests().contains(QStringLiteral("DELETE /cdn/MossoCloudFS_1234/public/a.png")))
        << fake.requests().join('\n').toStdString();

    const auto refused =
        remove(addRecord(QStringLiteral("rackspace"), connection(QStringLiteral("private")),
                         QStringLiteral("a.png")));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->deleted);
    EXPECT_EQ(m_alerts->titles.last(),
              QStringLiteral("Unable to delete file from Rackspace Cloud Files."));
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The given container 'private' does not exist in your Rackspace "
                             "Cloud Files Public CDN containers."));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

TEST_F(ObjectStoreDeletion, TheFormerCloudFetchesFreshKeysThenDeletesAndAlwaysTells) {
    FakeCloudService fake(QStringLiteral("me@example.com"), QStringLiteral("pw"),
                          QStringLiteral("tok-1"));
    ASSERT_TRUE(fake.start());
    fake.install();
    auto manager = VXSVCloudManager::initWithNoConnection();
    std::optional<std::optional<Error>> signedIn;
    manager->loginWithEmail(QStringLiteral("me@example.com"), QStringLiteral("pw"),
                            [&](const std::optional<Error>& e) { signedIn = e; });
    ASSERT_TRUE(waitUntil([&] { return signedIn.has_value(); }));
    ASSERT_FALSE(*signedIn);
    const QString key = dict::getString(manager->connection(), QStringLiteral("key"));
    ASSERT_FALSE(manager->hasValidCredentials());
    fake.addFile(QStringLiteral("u42/shot.png"));

    // Unattended, yet the notification shows.
    const auto outcome =
        remove(addRecord(QStringLiteral("svcloud"), key, QStringLiteral("shot.png")), true, true);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->deleted) << outcome->reason.toStdString();
    EXPECT_FALSE(fake.hasFile(QStringLiteral("u42/shot.png")));
    EXPECT_EQ(m_notifications->bodies(),
              QStringList{QStringLiteral("The shared file has been successfully deleted from "
                                         "Skyvessel Cloud.")});

    const auto refused =
        remove(addRecord(QStringLiteral("svcloud"), key, QStringLiteral("shot.png")), true, true);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->deleted);
    ASSERT_FALSE(m_alerts->titles.isEmpty());
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("An error occurred!"));
    EXPECT_TRUE(m_alerts->texts.last().startsWith(
        QStringLiteral("The shared file could not be deleted from Skyvessel Cloud: ")));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join(u'\n').toStdString();
}

// A record (from the sync folder, say) that names a key outside the storage zone or the
// container: nothing reaches the service, the record stays and the alert says why.
TEST_F(ObjectStoreDeletion, AKeyOutsideTheZoneOrTheContainerReachesNoServer) {
    FakeHttpServer server;
    auto cert = makeSelfSignedCertificate(makeFolder(QStringLiteral("tls")));
    ASSERT_TRUE(cert);
    ASSERT_TRUE(server.startTls(cert->certificatePath, cert->keyPath));
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    FakeBunnyStorage fake(server, QStringLiteral("zone"), QStringLiteral("access"));
    setHost(providerhosts::bunnyStorageHost().key,
            QStringLiteral("127.0.0.1:%1").arg(server.port()));
    const QString bunny =
        addConnection(QStringLiteral("bunny"),
                      {{QStringLiteral("storageZoneName"), QStringLiteral("zone")},
                       {QStringLiteral("pullZoneHost"), QStringLiteral("cdn.test")},
                       {QStringLiteral("region"), QString()}},
                      QStringLiteral("access"));
    const QString azure = addConnection(
        QStringLiteral("azure"),
        {{QStringLiteral("azure_storageAccount"), QStringLiteral("acct")},
         {QStringLiteral("azure_container"), QStringLiteral("shots")},
         {QStringLiteral("azure_domain"), QStringLiteral("127.0.0.1:%1").arg(server.port())},
         {QStringLiteral("azure_ssl"), true}},
        QStringLiteral("sv=2024&sig=x"));
    struct Row {
        QString connection, type, uploadedTo;
    };
    const Row rows[] = {
        {bunny, QStringLiteral("bunny"), QStringLiteral("../otherzone/index.html")},
        {bunny, QStringLiteral("bunny"), QStringLiteral("u/../../index.html")},
        {azure, QStringLiteral("azure"), QStringLiteral("../site/index.html")},
        {azure, QStringLiteral("azure"), QStringLiteral("/site/index.html")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.uploadedTo.toStdString());
        m_alerts->answers = {1}; // Keep
        auto record = addRecord(row.type, row.connection, row.uploadedTo);
        const auto outcome = remove(record);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->deleted);
        EXPECT_FALSE(outcome->removeFromHistory);
        ASSERT_FALSE(m_alerts->texts.isEmpty());
        EXPECT_EQ(m_alerts->texts.last(),
                  row.uploadedTo +
                      QStringLiteral(" lies outside the folder of its connection, so it is not "
                                     "deleted."));
    }
    EXPECT_EQ(server.connectionCount(), 0);
    qunsetenv("SV_EXTRA_CA_BUNDLE");
}

// Deletions from the cloud drives through their clients against the fakes on loopback: Zoho
// WorkDrive's token made current first (refreshed only once it has expired, and stored for the
// next deletion), Koofr's and kDrive's removal with the service's message under their sentence,
// pCloud's deletefile with its text in the alert, Box's DELETE, silent after an abort.

#include "DeletionFixture.h"
#include "fakes/FakeBox.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakePcloud.h"
#include "fakes/FakeZoho.h"
#include "fakes/TestCertificate.h"
#include "providers/drives/BoxClient.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/KDriveService.h"
#include "providers/drives/KoofrService.h"
#include "providers/drives/PcloudApiClient.h"
#include "store/ConnectionSecrets.h"

#include <QSemaphore>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class DriveDeletion : public DeletionFixture {
protected:
    void TearDown() override {
        DeletionFixture::TearDown();
        for (const QString& key : m_defaults)
            UserDefaults::standard().remove(key);
        qunsetenv("SV_EXTRA_CA_BUNDLE");
    }
    void setDefault(const QString& key, const QVariant& value) {
        UserDefaults::standard().setObject(key, value);
        m_defaults << key;
    }
    void startTls() {
        const auto cert = makeSelfSignedCertificate(makeFolder(QStringLiteral("tls")));
        ASSERT_TRUE(cert);
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
        ASSERT_TRUE(m_server.startTls(cert->certificatePath, cert->keyPath));
    }
    void storeRefresh(const QString& key, const QString& type, const QString& token) {
        const Dict record{{QStringLiteral("key"), key}, {QStringLiteral("uploadMethod"), type}};
        ASSERT_TRUE(ConnectionSecrets::standard().write(record, token, SecretKind::Refresh).ok());
    }
    QString storedSecret(const QString& account) {
        const auto value = Keyring::shared().read(kKeyringService, account);
        return value && value->has_value() ? **value : QString();
    }
    QString sample() { return file(QStringLiteral("shot.png"), "\x89PNG sample"); }

    FakeHttpServer m_server;
    QStringList m_defaults;
};

// Waits for a service completion of (success, message, link, value).
template <class Start> std::pair<bool, QString> stored(Start start) {
    QSemaphore done;
    std::pair<bool, QString> out;
    start([&](bool ok, const QString&, const QString&, const QString& value) {
        out = {ok, value};
        done.release();
    });
    EXPECT_TRUE(done.tryAcquire(1, 30000));
    return out;
}

} // namespace

TEST_F(DriveDeletion, ZohoRefreshesAnExpiredTokenOnceAndTheNextDeletionUsesTheStoredOne) {
    startTls();
    FakeZoho fake(m_server, QStringLiteral("1000.CLIENT"), QStringLiteral("zoho-secret"));
    setDefault(driveaddresses::kZohoAllowedOrigins, QVariantList{m_server.baseUrl()});
    setDefault(driveaddresses::kZohoClientId, QStringLiteral("1000.CLIENT"));
    setDefault(driveaddresses::kZohoClientSecret, QStringLiteral("zoho-secret"));
    const QDateTime expired = QDateTime::currentDateTimeUtc().addSecs(-5);
    const QString key = addConnection(QStringLiteral("zoho"),
                                      {{QStringLiteral("zoho_domain"), m_server.baseUrl()},
                                       {QStringLiteral("zoho_apiDomain"), m_server.baseUrl()},
                                       {QStringLiteral("zoho_expiry"), expired}},
                                      fake.accessToken());
    storeRefresh(key, QStringLiteral("zoho"), fake.refreshToken());

    auto outcome = remove(addRecord(QStringLiteral("zoho"), key, QStringLiteral("file1")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_EQ(fake.steps(), (QStringList{"token", "trash"}));
    EXPECT_EQ(storedSecret(QStringLiteral("connection-%1-zoho").arg(key)), fake.accessToken());
    const QDateTime expiry = VXCoreDataService::sharedInstance()
                                 .getConnectionWithKey(key)
                                 .value(QStringLiteral("zoho_expiry"))
                                 .toDateTime();
    EXPECT_GT(expiry, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();

    fake.clearSteps();
    outcome = remove(addRecord(QStringLiteral("zoho"), key, QStringLiteral("file2")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_EQ(fake.steps(), QStringList{"trash"});
    EXPECT_EQ(m_notifications->bodies().last(),
              QStringLiteral("The shared file has been successfully deleted from Zoho WorkDrive."));

    // A refusal of the trash, then of the refresh: each with its sentence.
    fake.clearSteps();
    fake.inject(QStringLiteral("trash"), FakeHttpResponse::json(500, "{}"));
    outcome = remove(addRecord(QStringLiteral("zoho"), key, QStringLiteral("file3")));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from Zoho WorkDrive."));

    ASSERT_TRUE(VXCoreDataService::sharedInstance()
                    .updateConnections([&](Dict& connections, QString&) {
                        Dict record = connections.value(key).toMap();
                        record.insert(QStringLiteral("zoho_expiry"), expired);
                        connections.insert(key, record);
                        return Status();
                    })
                    .ok());
    fake.clearSteps();
    fake.inject(QStringLiteral("token"), FakeHttpResponse::json(400, R"({"error":"invalid"})"));
    outcome = remove(addRecord(QStringLiteral("zoho"), key, QStringLiteral("file4")));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(fake.steps(), QStringList{"token"}) << "no trash request after a failed refresh";
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from Zoho WorkDrive: The "
                             "access token could not be refreshed."));
    EXPECT_TRUE(events().contains(QStringLiteral("2 Failed to delete file4 from zoho test")))
        << events().join('\n').toStdString();
}

TEST_F(DriveDeletion, KoofrAndKDriveRemoveTheFileAndShowTheServicesMessageUnderTheirSentence) {
    ASSERT_TRUE(m_server.start());
    FakeKoofr koofr(m_server, QStringLiteral("me@example.com"), QStringLiteral("app-pw"));
    FakeKDrive kdrive(m_server, QStringLiteral("777"), QStringLiteral("kd-token"));
    setDefault(driveaddresses::koofrApi().key, m_server.baseUrl());
    setDefault(driveaddresses::kdriveApi().key, m_server.baseUrl());
    const QString koofrKey = addConnection(
        QStringLiteral("koofr"), {{QStringLiteral("username"), QStringLiteral("me@example.com")}},
        QStringLiteral("app-pw"));
    const QString kdriveKey =
        addConnection(QStringLiteral("kdrive"),
                      {{QStringLiteral("driveId"), QStringLiteral("777")},
                       {QStringLiteral("folderName"), QStringLiteral("Shots")}},
                      QStringLiteral("kd-token"));
    auto koofrClient = std::make_shared<KoofrService>(
        QStringLiteral("app-pw"), QStringLiteral("me@example.com"), [](double) { return true; });
    const auto [koofrOk, remotePath] = stored([&](ServiceUploadCompletion done) {
        koofrClient->uploadFileWithFilename(QStringLiteral("a.png"), sample(), std::move(done));
    });
    ASSERT_TRUE(koofrOk);
    auto kdriveClient =
        std::make_shared<KDriveService>(QStringLiteral("kd-token"), QStringLiteral("777"),
                                        QStringLiteral("Shots"), [](double) { return true; });
    const auto [kdriveOk, fileId] = stored([&](ServiceUploadCompletion done) {
        kdriveClient->uploadFileWithFilename(QStringLiteral("a.png"), sample(), std::move(done));
    });
    ASSERT_TRUE(kdriveOk);

    for (const auto& [type, key, target] :
         {std::tuple{QStringLiteral("koofr"), koofrKey, remotePath},
          std::tuple{QStringLiteral("kdrive"), kdriveKey, fileId}}) {
        const auto outcome = remove(addRecord(type, key, target));
        ASSERT_TRUE(outcome) << type.toStdString();
        EXPECT_TRUE(outcome->removeFromHistory)
            << type.toStdString() << outcome->reason.toStdString();
    }
    EXPECT_TRUE(koofr.files().isEmpty());
    EXPECT_TRUE(kdrive.files().isEmpty());
    EXPECT_EQ(m_notifications->bodies(),
              (QStringList{
                  QStringLiteral("The shared file has been successfully deleted from Koofr."),
                  QStringLiteral("The shared file has been successfully deleted from kDrive.")}));

    // Gone already: each service says why, under its own (misspelt) sentence.
    struct Case {
        QString type, key, target, title;
    };
    for (const Case& c :
         {Case{QStringLiteral("koofr"), koofrKey, remotePath,
               QStringLiteral("The shared file could not be deleted fromm Koofr.")},
          Case{QStringLiteral("kdrive"), kdriveKey, fileId,
               QStringLiteral("The shared file could not be deleted fromm kDrive.")}}) {
        m_alerts->titles.clear();
        m_alerts->texts.clear();
        const auto outcome = remove(addRecord(c.type, c.key, c.target));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->removeFromHistory) << c.type.toStdString();
        ASSERT_EQ(m_alerts->titles, QStringList{c.title});
        EXPECT_FALSE(m_alerts->texts.first().isEmpty()) << c.type.toStdString();
        EXPECT_NE(m_alerts->texts.first(), QStringLiteral("An error occurred!"));
    }
    EXPECT_TRUE(koofr.problems().isEmpty()) << koofr.problems().join('\n').toStdString();
    EXPECT_TRUE(kdrive.problems().isEmpty()) << kdrive.problems().join('\n').toStdString();
}

TEST_F(DriveDeletion, PcloudDeletesByFileIdAndShowsItsTextOnAFailure) {
    startTls();
    FakePcloud fake(m_server, QStringLiteral("pc-client"));
    setDefault(pcloud::kApiHostsKey, QVariantList{fake.hostname()});
    const QString key =
        addConnection(QStringLiteral("pcloud"),
                      {{QStringLiteral("pcloud_hostname"), fake.hostname()}}, fake.token());
    auto outcome = remove(addRecord(QStringLiteral("pcloud"), key, QStringLiteral("9876")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_EQ(fake.deleted(), QStringList{"9876"});

    // The fake answers a file id of 404 with a metadata that is not marked deleted.
    outcome = remove(addRecord(QStringLiteral("pcloud"), key, QStringLiteral("404")));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("An error occurred!"));
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from pCloud: Unable to delete "
                             "file."));
    EXPECT_EQ(icons().last(), QStringLiteral("menu-error"));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

TEST_F(DriveDeletion, BoxRefreshesFirstDeletesTheFileAndAFailureAfterAnAbortStaysSilent) {
    ASSERT_TRUE(m_server.start());
    FakeBox fake(m_server, QStringLiteral("box-client"), QStringLiteral("box-secret"));
    setDefault(driveaddresses::boxApi().key, m_server.baseUrl());
    setDefault(driveaddresses::boxUpload().key, m_server.baseUrl());
    setDefault(driveaddresses::kBoxClientId, QStringLiteral("box-client"));
    setDefault(driveaddresses::kBoxClientSecret, QStringLiteral("box-secret"));
    const QString key = addConnection(QStringLiteral("box"), {}, fake.accessToken());
    storeRefresh(key, QStringLiteral("box"), fake.refreshToken());
    auto client = std::make_shared<BoxClient>(fake.accessToken(), fake.refreshToken());
    QSemaphore done;
    QString folder, fileId;
    client->drive([&](const BoxClient::Failure&, const QString& id) {
        folder = id;
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 30000));
    const QString path = sample();
    client->uploadWithPath(path, folder, QStringLiteral("a.png"), QFileInfo(path).size(),
                           [&](const BoxClient::Failure&, const QString& id) {
                               fileId = id;
                               done.release();
                           });
    ASSERT_TRUE(done.tryAcquire(1, 30000));
    ASSERT_FALSE(fileId.isEmpty());

    const Dict payload{{QStringLiteral("box_fileId"), fileId}};
    fake.clearSteps();
    auto outcome = remove(addRecord(QStringLiteral("box"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_TRUE(fake.files().isEmpty());
    // Box's refresh tokens are single-use: the pair handed out is the one stored.
    EXPECT_EQ(fake.steps(), (QStringList{QStringLiteral("token"), QStringLiteral("delete")}));
    EXPECT_EQ(storedSecret(QStringLiteral("connection-%1-box").arg(key)), fake.accessToken());
    EXPECT_EQ(storedSecret(QStringLiteral("connection-%1-box-refresh").arg(key)),
              fake.refreshToken());

    outcome = remove(addRecord(QStringLiteral("box"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from Box."));

    // The user aborts while the DELETE is under way: the failure reports nothing.
    m_alerts->titles.clear();
    clearPosts();
    ActivityLog::sharedInstance().clearEventsFromDatabase();
    FakeHttpResponse slow = FakeHttpResponse::json(404, R"({"code":"not_found"})");
    slow.delayMs = 1500;
    fake.inject(QStringLiteral("delete"), slow);
    auto record = addRecord(QStringLiteral("box"), key, QString(), payload);
    VXUpload wrapper(*m_store, record);
    std::optional<DeletionOutcome> aborted;
    const qsizetype before = m_server.requestCount();
    wrapper.deleteFromServer(false, [&](const DeletionOutcome& o) { aborted = o; });
    ASSERT_TRUE(m_server.waitForRequests(before + 1, 10000));
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    ASSERT_TRUE(waitUntil([&] { return aborted.has_value(); }, 30000));
    settle();
    ActivityLog::sharedInstance().waitForPendingEvents();
    EXPECT_FALSE(aborted->removeFromHistory);
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join('|').toStdString();
    EXPECT_FALSE(icons().contains(QStringLiteral("menu-error")));
    EXPECT_TRUE(events().filter(QStringLiteral("Failed to delete")).isEmpty())
        << events().join('\n').toStdString();
}

// A record (from the sync folder, say) whose file identifier has path parts: nothing reaches Box,
// not even the token's refresh, and the record stays with an alert that says why.
TEST_F(DriveDeletion, BoxSendsNothingForAnIdentifierWithPathParts) {
    ASSERT_TRUE(m_server.start());
    FakeBox fake(m_server, QStringLiteral("box-client"), QStringLiteral("box-secret"));
    setDefault(driveaddresses::boxApi().key, m_server.baseUrl());
    setDefault(driveaddresses::kBoxClientId, QStringLiteral("box-client"));
    setDefault(driveaddresses::kBoxClientSecret, QStringLiteral("box-secret"));
    const QString key = addConnection(QStringLiteral("box"), {}, fake.accessToken());
    storeRefresh(key, QStringLiteral("box"), fake.refreshToken());
    for (const QString& id : {QStringLiteral("../folders/0"), QStringLiteral("123?fields=name"),
                              QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        m_alerts->answers = {1}; // Keep
        const auto outcome = remove(
            addRecord(QStringLiteral("box"), key, QString(), {{QStringLiteral("box_fileId"), id}}));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->removeFromHistory);
        ASSERT_FALSE(m_alerts->texts.isEmpty());
        EXPECT_EQ(m_alerts->texts.last(),
                  QStringLiteral("\"%1\" is no file identifier of its connection, so it is not "
                                 "deleted.")
                      .arg(id));
    }
    EXPECT_EQ(m_server.connectionCount(), 0);
}

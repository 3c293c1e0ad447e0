// svtool page run for the pages described by data, against real servers and the fakes of the
// services that cannot run here: SFTP against sshd (password, and a key with a passphrase chosen
// through the file panel), FTP over explicit TLS, custom S3 and MinIO against s3rver, Azure
// against azurite, B2 and Rackspace against their fakes. Only a successful test stores the
// record and its keyring item; the record holds exactly what the transports read.

#include "Svtool.h"
#include "fakes/FakeB2.h"
#include "fakes/FakeBunnyStorage.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeGoogleCloudStorage.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeImageHost.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakeRackspace.h"
#include "fakes/TestCertificate.h"
#include "peers/AzuritePeer.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "peers/S3Peer.h"
#include "peers/SshdPeer.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureSharedKey.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString form(const QString& name, const QJsonObject& fields) {
    return writeFile(name, QJsonDocument(fields).toJson());
}

QByteArray secrets() {
    return runProgram("secret-tool", {"search", "--all", "service", "Skyvessel"}).out;
}

QString lookup(const QString& account) {
    return runProgram("secret-tool", {"lookup", "service", "Skyvessel", "account", account}).text();
}

int storedCount() {
    return int(
        QJsonDocument::fromJson(svtool({"connections", "list", "--json"}).out).array().size());
}

QJsonObject record(const QString& key) {
    const ToolRun got = svtool({"connections", "get", key, "--json"});
    EXPECT_EQ(got.exitCode, 0) << got.err.toStdString();
    return QJsonDocument::fromJson(got.out).object();
}

QJsonObject savedState(const QString& page, const QString& formPath) {
    const ToolRun state = svtool({"page", "state", page, "--form", formPath, "--save", "--json"});
    EXPECT_EQ(state.exitCode, 0) << state.err.toStdString();
    return QJsonDocument::fromJson(state.out).object();
}

class ProviderPages : public ::testing::Test {
protected:
    void SetUp() override {
        m_alerts = home() + QStringLiteral("/alerts.jsonl");
        qputenv("SV_ALERT_LOG", QFile::encodeName(m_alerts));
        // The first run of svtool creates the application's own keyring item; the tests compare
        // the connection items only.
        ASSERT_EQ(svtool({"page", "state", "WizardFTP", "--json"}).exitCode, 0);
    }
    void TearDown() override {
        qunsetenv("SV_ALERT_LOG");
        qunsetenv("SV_FILE_ANSWERS");
    }
    QString m_alerts;
};

TEST_F(ProviderPages, SftpStoresTheNormalisedRecordWithAPasswordOrAKeyAndNothingOnAFailure) {
    SshdPeer ssh;
    const Status started = ssh.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    if (!ssh.passwordLoginAvailable())
        GTEST_SKIP() << "sshd cannot check passwords here";
    const QString host = QStringLiteral("127.0.0.1:%1").arg(ssh.port());
    const QString folder = ssh.dataFolder() + QStringLiteral("/up");
    ASSERT_TRUE(QDir().mkpath(folder));

    // What a "~" path becomes, without a test: the user's home below /home.
    const QJsonObject tilde =
        savedState("WizardSFTP", form("tilde.json", {{"hostname", host},
                                                     {"username", ssh.user()},
                                                     {"password", ssh.password()},
                                                     {"path", "~/up"},
                                                     {"url", "files.example/up"}}));
    EXPECT_EQ(tilde["record"]["savePath"].toString(), "/home/" + ssh.user() + "/up/");
    EXPECT_EQ(tilde["controls"]["fields"]["password"].toString(), "********");

    QJsonObject fields{{"hostname", host},
                       {"username", ssh.user()},
                       {"password", "not the password"},
                       {"path", folder},
                       {"url", "files.example/up"}};
    const QString wrong = form("wrong.json", fields);
    fields.insert("password", ssh.password());
    const QString good = form("sftp.json", fields);

    const QByteArray before = secrets();
    const int count = storedCount();
    const ToolRun refused = svtool({"page", "run", "WizardSFTP", "--form", wrong});
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_EQ(secrets(), before);
    EXPECT_EQ(storedCount(), count);

    const ToolRun run = svtool({"page", "run", "WizardSFTP", "--form", good});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString key = run.text();
    const QJsonObject stored = record(key);
    EXPECT_EQ(stored["savePath"].toString(), folder + "/");
    EXPECT_EQ(stored["url"].toString(), "http://files.example/up");
    EXPECT_EQ(stored["name"].toString(), ssh.user() + "@" + host);
    EXPECT_EQ(stored["uploadMethod"].toString(), "sftp");
    EXPECT_FALSE(stored.contains("privateKeyBookmarkUrl"));
    EXPECT_EQ(lookup("connection-" + key + "-sftp"), ssh.password());
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty()) << "the test file";

    // A key with a passphrase, chosen through the file panel; the passphrase is the password.
    const QString keyFile = home() + QStringLiteral("/keys/id_phrase");
    ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/keys")));
    ASSERT_TRUE(SshdPeer::makeKeyPair(keyFile, QStringLiteral("ed25519"), "a long phrase").ok());
    ASSERT_TRUE(ssh.authorizeKey(QString::fromUtf8(readFile(keyFile + ".pub")).trimmed()).ok());
    const QString answers = writeFile(
        "answers.jsonl",
        QJsonDocument(QJsonArray{keyFile}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "\n");
    qputenv("SV_FILE_ANSWERS", QFile::encodeName(answers));
    fields.insert("password", "a long phrase");
    const ToolRun keyed = svtool({"page", "run", "WizardSFTP", "--form", form("key.json", fields),
                                  "--choose", "privateKey"});
    ASSERT_EQ(keyed.exitCode, 0) << keyed.err.toStdString();
    EXPECT_EQ(record(keyed.text())["privateKeyBookmarkUrl"].toString(), keyFile);
    qunsetenv("SV_FILE_ANSWERS");

    // A form without its path: exit 3 and the alert.
    fields.remove("path");
    EXPECT_EQ(svtool({"page", "run", "WizardSFTP", "--form", form("nopath.json", fields)}).exitCode,
              3);
    EXPECT_EQ(jsonLines(m_alerts).last().value("title").toString(),
              "Required credentials are missing.");
}

TEST_F(ProviderPages, FtpOverExplicitTlsStoresItsSwitchesAndPutsTheTestFileOnTheServer) {
    if (!runsAsRoot())
        GTEST_SKIP() << "pure-ftpd must be started as root";
    FtpPeer::Options options;
    options.tls = FtpPeer::Tls::Required;
    FtpPeer ftp(options);
    const Status started = ftp.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(ftp.certificatePath()));
    ASSERT_TRUE(ftp.placeFile("up/.keep", {}).ok());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(ftp.port());
    const ToolRun run = svtool({"page", "run", "WizardFTP", "--form",
                                form("ftp.json", {{"server", server},
                                                  {"username", ftp.user()},
                                                  {"password", ftp.password()},
                                                  {"path", "up"},
                                                  {"url", "https://ftp.example/up"},
                                                  {"tls", true},
                                                  {"passive", true}})});
    qunsetenv("SV_EXTRA_CA_BUNDLE");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject stored = record(run.text());
    EXPECT_EQ(stored["ftp_tls"], QJsonValue(true));
    EXPECT_EQ(stored["ftp_passive"], QJsonValue(true));
    EXPECT_EQ(stored["ftp_chunks"], QJsonValue(false));
    EXPECT_EQ(stored["ftp_server"].toString(), server);
    EXPECT_EQ(stored["name"].toString(), ftp.user() + "@" + server);
    EXPECT_EQ(lookup("connection-" + run.text() + "-ftp"), ftp.password());
    EXPECT_FALSE(QDir(ftp.dataFolder() + "/up").entryList(QDir::Files).isEmpty());
}

TEST_F(ProviderPages, S3CompatiblePagesAgainstS3rverAndWhatTheOthersFix) {
    S3Peer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    const QString server = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    for (const char* page : {"WizardCustomS3", "WizardMinio"}) {
        SCOPED_TRACE(page);
        QJsonObject fields{{"server", server},
                           {"bucket", peer.bucket()},
                           {"accessKey", peer.accessKey()},
                           {"secretKey", "wrong"},
                           {"ssl", false}};
        if (QLatin1String(page) == QLatin1String("WizardCustomS3"))
            fields.insert("pathStyle", true);
        const QByteArray before = secrets();
        EXPECT_EQ(svtool({"page", "run", page, "--form", form("wrong.json", fields)}).exitCode, 1);
        EXPECT_EQ(secrets(), before);
        fields.insert("secretKey", peer.secretKey());
        const ToolRun run = svtool({"page", "run", page, "--form", form("s3.json", fields)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject stored = record(run.text());
        EXPECT_EQ(stored["customs3_server"].toString(), server);
        EXPECT_EQ(stored["s3_ssl"], QJsonValue(false));
        EXPECT_EQ(stored["customs3_region"].toString(), "");
        EXPECT_EQ(lookup("connection-" + run.text() + "-s3"), peer.secretKey());
    }

    const int count = storedCount();
    QJsonObject fields{
        {"bucket", "b"}, {"accessKey", "AK"}, {"secretKey", "SK"}, {"alias", "cdn.example"}};
    const QString minimal = form("min.json", fields);
    fields.insert("server", "oss.example");
    const QJsonObject alibaba =
        savedState("WizardAlibaba", form("alibaba.json", fields))["record"].toObject();
    EXPECT_EQ(alibaba["s3_ssl"], QJsonValue(true));
    EXPECT_EQ(alibaba["customs3_server"].toString(), "oss.example");
    const QJsonObject filebase = savedState("WizardFilebase", minimal)["record"].toObject();
    EXPECT_FALSE(filebase.contains("s3_ssl"));
    EXPECT_FALSE(filebase.contains("customs3_server"));

    // Scaleway's three rows carry their signing region in characters 4 to 9.
    const ToolRun scaleway = svtool({"page", "state", "WizardScaleway", "--json"});
    ASSERT_EQ(scaleway.exitCode, 0) << scaleway.err.toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(scaleway.out)["controls"]["choices"][0]["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    QStringList regions;
    for (const QJsonValue& row : rows)
        regions << row["value"].toString().mid(3, 6);
    EXPECT_EQ(regions, (QStringList{"fr-par", "nl-ams", "pl-waw"}));

    const QString emptyAlias =
        form("c.json", {{"bucket", "b"}, {"accessKey", "AK"}, {"secretKey", "SK"}, {"alias", ""}});
    EXPECT_EQ(savedState("WizardContabo", emptyAlias)
                  .value("record")
                  .toObject()
                  .value("s3_alias")
                  .toString(),
              "");
    EXPECT_EQ(
        savedState("WizardSpaces", minimal).value("record").toObject().value("s3_alias").toString(),
        "https://cdn.example");
    // Nothing of these states was stored.
    EXPECT_EQ(storedCount(), count);
}

TEST_F(ProviderPages, AzureAgainstAzuriteStoresTheSasTokenOnlyInTheKeyring) {
    AzuritePeer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    ASSERT_EQ(svtool({"defaults", "write", "hostAzureBlobEndpoint",
                      QStringLiteral("http://127.0.0.1:%1/%2").arg(peer.port())})
                  .exitCode,
              0);
    auto opened = AzureContainer::open(peer.blobEndpoint() + QStringLiteral("/shots"));
    ASSERT_TRUE(opened.ok());
    AzureContainer admin = *opened;
    ASSERT_TRUE(admin.useSharedKey(peer.accountName(), peer.accountKey()).ok());
    ASSERT_TRUE(admin.create().ok());
    const QString sas = AzureSharedKey::containerSas(
        peer.accountName(), QByteArray::fromBase64(peer.accountKey().toLatin1()),
        QStringLiteral("shots"), QStringLiteral("racwdl"),
        QDateTime::currentDateTimeUtc().addSecs(3600));

    QJsonObject fields{{"storageAccount", peer.accountName()},
                       {"sasToken", "sv=2020-01-01&sig=forged"},
                       {"container", "shots"}};
    const QByteArray before = secrets();
    EXPECT_EQ(svtool({"page", "run", "WizardAzure", "--form", form("bad.json", fields)}).exitCode,
              1);
    EXPECT_EQ(secrets(), before);
    fields.insert("sasToken", sas);
    const ToolRun run = svtool({"page", "run", "WizardAzure", "--form", form("az.json", fields)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject stored = record(run.text());
    EXPECT_EQ(stored["azure_domain"], QJsonValue(""));
    EXPECT_EQ(stored["name"].toString(), "shots");
    EXPECT_FALSE(QJsonDocument(stored).toJson().contains(sas.toUtf8()));
    EXPECT_EQ(lookup("connection-" + run.text() + "-azure"), sas);
}

TEST_F(ProviderPages, B2AndRackspacePassAgainstTheirFakesAndRackspaceDefaultsToUk) {
    FakeHttpServer b2Server;
    ASSERT_TRUE(b2Server.start());
    FakeB2 b2(b2Server, "acct-1", "app-key-1", "bucket-id-1", 5 * 1000 * 1000);
    ASSERT_EQ(svtool({"defaults", "write", "hostB2ApiUrl", b2.apiUrl()}).exitCode, 0);
    const ToolRun b2Run = svtool({"page", "run", "WizardB2", "--form",
                                  form("b2.json", {{"bucketId", "bucket-id-1"},
                                                   {"bucketName", "pics"},
                                                   {"accountId", "acct-1"},
                                                   {"appKey", "app-key-1"}})});
    ASSERT_EQ(b2Run.exitCode, 0) << b2Run.err.toStdString();
    EXPECT_TRUE(b2.problems().isEmpty()) << b2.problems().join('\n').toStdString();
    EXPECT_EQ(record(b2Run.text())["b2_bucketName"].toString(), "pics");
    EXPECT_EQ(lookup("connection-" + b2Run.text() + "-b2"), "app-key-1");

    FakeHttpServer uk;
    ASSERT_TRUE(uk.start());
    FakeRackspace rackspace(uk, "ann", "api-key-1", {{"shots", true}});
    ASSERT_EQ(svtool({"defaults", "write", "hostRackspaceUkAuth", uk.baseUrl()}).exitCode, 0);
    QJsonObject fields{{"container", "shots"}, {"username", "ann"}, {"apiKey", "wrong"}};
    const QByteArray before = secrets();
    EXPECT_EQ(
        svtool({"page", "run", "WizardRackspace", "--form", form("bad.json", fields)}).exitCode, 1);
    EXPECT_EQ(secrets(), before);
    fields.insert("apiKey", "api-key-1");
    const ToolRun run =
        svtool({"page", "run", "WizardRackspace", "--form", form("rs.json", fields)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(record(run.text())["rackspace_region"].toString(), "uk");
}

TEST_F(ProviderPages, TheApiPageRefusesBadFormsInItsWordsAndStoresAllThirteenKeys) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeCustomApi api(server);
    api.answer(FakeCustomApi::Answer::Text, "https://api.test/t.png");
    QJsonObject fields{{"requestUrl", server.url("/up")}, {"requestFormField", "file"},
                       {"responseUrl", "%raw%"},          {"responseContentType", "Text"},
                       {"basicUsername", "ann"},          {"basicPassword", "basic pw\n"}};
    const struct {
        const char* name;
        QJsonObject change;
        const char* alert;
    } refused[] = {
        {"array body", {{"requestBody", "[1]"}}, "Invalid JSON for Body"},
        {"leading blank",
         {{"requestUrl", " " + server.url("/up")}},
         "Request URL must have http:// or https:// prefix."},
        {"empty template", {{"responseUrl", ""}}, "Required credentials are missing."},
    };
    const QByteArray before = secrets();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        QJsonObject bad = fields;
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            bad.insert(it.key(), it.value());
        EXPECT_EQ(svtool({"page", "run", "WizardAPI", "--form", form("bad.json", bad)}).exitCode,
                  3);
        EXPECT_EQ(jsonLines(m_alerts).last().value("title").toString(), QLatin1String(c.alert));
    }
    EXPECT_EQ(secrets(), before);

    const ToolRun run = svtool({"page", "run", "WizardAPI", "--form", form("api.json", fields)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonObject stored = record(run.text());
    for (const char* common : {"name", "created", "key", "uploadMethod", "sortIndex"})
        stored.remove(QLatin1String(common));
    QStringList keys = stored.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"basicUsername", "deleteBody", "deleteMethod", "deleteUrl", "fileTypes",
                           "requestBody", "requestContentType", "requestFormField", "requestHeader",
                           "requestMethod", "requestUrl", "responseContentType", "responseUrl"}));
    EXPECT_EQ(lookup("connection-" + run.text() + "-customapi"), "basic pw");
}

TEST_F(ProviderPages, GoogleCloudWithItsKeyFileAndBunnyOverTlsPassAgainstTheirFakes) {
    FakeHttpServer gcsServer;
    ASSERT_TRUE(gcsServer.start());
    FakeGoogleCloudStorage gcs(gcsServer, "sv-tests");
    ASSERT_EQ(svtool({"defaults", "write", "hostGoogleApis", gcsServer.baseUrl()}).exitCode, 0);
    ASSERT_EQ(svtool({"defaults", "write", "hostGoogleStorage", gcsServer.baseUrl()}).exitCode, 0);
    ASSERT_EQ(svtool({"defaults", "write", "hostGoogleOAuthToken", gcs.tokenUrl()}).exitCode, 0);
    const QString keyFile = gcs.writeKeyFile("keys/gcs.json");
    const QString gcsForm = form("gcs.json", {{"bucket", "sv-tests"}});
    EXPECT_EQ(svtool({"page", "run", "WizardGoogleCloud", "--form", gcsForm}).exitCode, 3)
        << "no key file";
    qputenv("SV_FILE_ANSWERS",
            QFile::encodeName(writeFile("gcs-answers.jsonl", "\"" + keyFile.toUtf8() + "\"\n")));
    const ToolRun gcsRun =
        svtool({"page", "run", "WizardGoogleCloud", "--form", gcsForm, "--choose", "privateKey"});
    qunsetenv("SV_FILE_ANSWERS");
    ASSERT_EQ(gcsRun.exitCode, 0) << gcsRun.err.toStdString();
    const QJsonObject gcsRecord = record(gcsRun.text());
    EXPECT_EQ(gcsRecord["privateKeyBookmarkUrl"].toString(), keyFile);
    EXPECT_EQ(gcsRecord["bucketName"].toString(), "sv-tests");
    EXPECT_EQ(gcsRecord["alias"], QJsonValue(""));

    const auto cert = makeSelfSignedCertificate(home() + "/bunny-tls");
    ASSERT_TRUE(cert);
    FakeHttpServer bunnyServer;
    ASSERT_TRUE(bunnyServer.startTls(cert->certificatePath, cert->keyPath));
    FakeBunnyStorage bunny(bunnyServer, "zone", "access");
    ASSERT_EQ(svtool({"defaults", "write", "hostBunnyStorage",
                      QStringLiteral("127.0.0.1:%1").arg(bunnyServer.port())})
                  .exitCode,
              0);
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    const ToolRun bunnyRun = svtool({"page", "run", "WizardBunny", "--form",
                                     form("bunny.json", {{"storageZoneName", "zone"},
                                                         {"accessKey", "access"},
                                                         {"pullZoneHost", "cdn.test"}})});
    qunsetenv("SV_EXTRA_CA_BUNDLE");
    ASSERT_EQ(bunnyRun.exitCode, 0) << bunnyRun.err.toStdString();
    EXPECT_EQ(record(bunnyRun.text())["region"], QJsonValue(""));
    EXPECT_EQ(lookup("connection-" + bunnyRun.text() + "-bunny"), "access");
}

TEST_F(ProviderPages, ApiKeyPagesPassAgainstTheirFakesAndKDriveTakesALink) {
    FakeHttpServer imgbbServer;
    ASSERT_TRUE(imgbbServer.start());
    FakeImageHost imgbb(imgbbServer, FakeImageHost::Kind::ImgBB, "bb-key");
    FakeHttpServer kdriveServer;
    ASSERT_TRUE(kdriveServer.start());
    FakeKDrive kdrive(kdriveServer, "777", "kd-token");
    FakeHttpServer koofrServer;
    ASSERT_TRUE(koofrServer.start());
    FakeKoofr koofr(koofrServer, "me@example.com", "app-pw");
    ASSERT_EQ(svtool({"defaults", "write", "hostImgbbApi", imgbbServer.baseUrl()}).exitCode, 0);
    ASSERT_EQ(svtool({"defaults", "write", "hostKdriveApi", kdriveServer.baseUrl()}).exitCode, 0);
    ASSERT_EQ(svtool({"defaults", "write", "hostKoofrApi", koofrServer.baseUrl()}).exitCode, 0);

    const QByteArray before = secrets();
    EXPECT_EQ(svtool({"page", "run", "WizardImgbb", "--form",
                      form("bad.json", {{"apiKey", "not the key"}})})
                  .exitCode,
              1);
    EXPECT_EQ(secrets(), before);
    const ToolRun imgbbRun =
        svtool({"page", "run", "WizardImgbb", "--form", form("bb.json", {{"apiKey", "bb-key"}})});
    ASSERT_EQ(imgbbRun.exitCode, 0) << imgbbRun.err.toStdString();
    EXPECT_EQ(record(imgbbRun.text())["name"].toString(), "ImgBB");
    EXPECT_EQ(lookup("connection-" + imgbbRun.text() + "-imgbb"), "bb-key");

    const ToolRun kdriveRun = svtool(
        {"page", "run", "WizardKDrive", "--form",
         form("kd.json", {{"apiKey", "kd-token"},
                          {"driveId", "https://kdrive.infomaniak.com/app/drive/777/files"}})});
    ASSERT_EQ(kdriveRun.exitCode, 0) << kdriveRun.err.toStdString();
    const QJsonObject kd = record(kdriveRun.text());
    EXPECT_EQ(kd["driveId"].toString(), "777");
    EXPECT_EQ(kd["folderName"].toString(), "/Skyvessel/");

    const ToolRun koofrRun =
        svtool({"page", "run", "WizardKoofr", "--form",
                form("kf.json", {{"username", "me@example.com"}, {"password", "app-pw"}})});
    ASSERT_EQ(koofrRun.exitCode, 0) << koofrRun.err.toStdString();
    EXPECT_EQ(record(koofrRun.text())["name"].toString(), "me@example.com");
}

TEST_F(ProviderPages, TheICloudPageStateShowsSaveDisabledWithoutItsFolder) {
    svtool({"defaults", "delete", "icloudDriveFolder"});
    ASSERT_NE(svtool({"defaults", "read", "icloudDriveFolder"}).exitCode, 0) << "no folder";
    const ToolRun state = svtool({"page", "state", "WizardiCloud", "--json"});
    ASSERT_EQ(state.exitCode, 0) << state.err.toStdString();
    const QJsonObject controls = QJsonDocument::fromJson(state.out)["controls"].toObject();
    EXPECT_EQ(controls["saveEnabled"], QJsonValue(false));
    EXPECT_EQ(controls["saveTitle"].toString(), "Choose a folder first");
    EXPECT_EQ(controls["saveVisible"], QJsonValue(true));
}

} // namespace

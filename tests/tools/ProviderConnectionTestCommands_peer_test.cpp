// svtool connections test for the page-held clients, the image hosts, the HTTP API, the service
// clients and WeTransfer, all at once against their peers and fakes on loopback: one final
// report each, all successes, and Horizon's without a link to copy.

#include "Svtool.h"
#include "fakes/FakeBunnyStorage.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeGoogleCloudStorage.h"
#include "fakes/FakeImageHost.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakeNextcloud.h"
#include "fakes/FakeWeTransfer.h"
#include "fakes/TestCertificate.h"
#include "peers/S3Peer.h"
#include "peers/WebDavPeer.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;
using namespace sv::test;

namespace {

QString add(const QStringList& arguments) {
    ToolRun added = svtool(QStringList{"connections", "add"} + arguments);
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    return added.text();
}

void setDefault(const QString& key, const QString& value) {
    ASSERT_EQ(svtool({"defaults", "write", key, value}).exitCode, 0);
}

std::unique_ptr<FakeHttpServer> started(const std::optional<TestCertificate>& tls = {}) {
    auto server = std::make_unique<FakeHttpServer>();
    const bool ok = tls ? server->startTls(tls->certificatePath, tls->keyPath) : server->start();
    EXPECT_TRUE(ok) << server->errorString().toStdString();
    return server;
}

} // namespace

TEST(ProviderConnectionTestCommand, ElevenTypesEndWithOneSuccessEach) {
    // Apache over TLS serves both the plain WebDAV connection and the Fastmail Files host.
    WebDavPeer::Options options;
    options.tls = true;
    WebDavPeer dav(options);
    ASSERT_TRUE(dav.start().ok());
    S3Peer storage;
    const Status s3 = storage.start();
    ASSERT_TRUE(s3.ok()) << s3.error().message.toStdString();
    const auto cert = makeSelfSignedCertificate(home() + "/bunny-tls");
    ASSERT_TRUE(cert);
    // One bundle trusted by the tool for both certificates.
    const QString bundle =
        writeFile("trusted.pem", readFile(dav.certificatePath()) + readFile(cert->certificatePath));
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(bundle));

    auto imgbbServer = started();
    FakeImageHost imgbb(*imgbbServer, FakeImageHost::Kind::ImgBB, "bb-key");
    auto horizonServer = started();
    FakeImageHost horizon(*horizonServer, FakeImageHost::Kind::Horizon, "hz-key");
    auto apiServer = started();
    FakeCustomApi api(*apiServer);
    api.answer(FakeCustomApi::Answer::Text, "https://api.test/t.png");
    auto koofrServer = started();
    FakeKoofr koofr(*koofrServer, "me@example.com", "app-pw");
    auto kdriveServer = started();
    FakeKDrive kdrive(*kdriveServer, "777", "kd-token");
    auto bunnyServer = started(cert);
    FakeBunnyStorage bunny(*bunnyServer, "zone", "access");
    auto cloudServer = started();
    FakeNextcloud cloud(*cloudServer, "ann", "nc pw");
    auto gcsServer = started();
    FakeGoogleCloudStorage gcs(*gcsServer, "sv-tests");
    auto weServer = started();
    FakeWeTransfer we(*weServer, "wt-key",
                      {storage.endpoint(), storage.region(), storage.accessKey(),
                       storage.secretKey(), storage.bucket()});

    setDefault("hostImgbbApi", imgbbServer->baseUrl());
    setDefault("hostHorizonApi", horizonServer->baseUrl());
    setDefault("hostKoofrApi", koofrServer->baseUrl());
    setDefault("hostKdriveApi", kdriveServer->baseUrl());
    setDefault("hostBunnyStorage", QStringLiteral("127.0.0.1:%1").arg(bunnyServer->port()));
    setDefault("fastmailFilesHost", QStringLiteral("127.0.0.1:%1").arg(dav.port()));
    setDefault("hostGoogleApis", gcsServer->baseUrl());
    setDefault("hostGoogleStorage", gcsServer->baseUrl());
    setDefault("hostGoogleOAuthToken", gcs.tokenUrl());
    setDefault("hostWeTransferApi", weServer->url("/v2"));

    QHash<QString, QString> types; // key → type
    const auto connection = [&](const QString& type, const QStringList& rest) {
        types.insert(add(QStringList{type, "--name", type} + rest), type);
    };
    connection("webdav",
               {"--field", "webdav_server=" + dav.url(), "--field", "webdav_username=" + dav.user(),
                "--field", "webdav_url=https://files.test", "--secret", dav.password()});
    connection("fastmail",
               {"--field", "webdav_server=fm", "--field", "webdav_username=" + dav.user(),
                "--field", "webdav_url=https://fm.test", "--secret", dav.password()});
    connection("nextcloud",
               {"--field", "webdav_server=" + cloudServer->url("/"), "--field",
                "webdav_username=ann", "--field", "webdav_folder=T", "--secret", "nc pw"});
    connection("googlecloud", {"--field", "bucketName=sv-tests", "--field",
                               "privateKeyBookmarkUrl=" + gcs.writeKeyFile("keys/gcs.json")});
    connection("imgbb", {"--secret", "bb-key"});
    connection("api", {"--field", "requestUrl=" + apiServer->url("/up"), "--field",
                       "requestMethod=POST", "--field", "requestContentType=multipart/form-data",
                       "--field", "requestFormField=file", "--field", "responseUrl=%raw%"});
    connection("bunny", {"--field", "storageZoneName=zone", "--field", "pullZoneHost=cdn.test",
                         "--secret", "access"});
    connection("koofr", {"--field", "username=me@example.com", "--secret", "app-pw"});
    connection("kdrive",
               {"--field", "driveId=777", "--field", "folderName=T", "--secret", "kd-token"});
    connection("horizon", {"--secret", "hz-key"});
    connection("wetransfer", {"--secret", "wt-key"});
    ASSERT_EQ(types.size(), 11);

    const ToolRun run = svtool(QStringList{"connections", "test"} + types.keys() +
                               QStringList{"--json", "--wait", "120"});
    qunsetenv("SV_EXTRA_CA_BUNDLE");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();

    QHash<QString, QList<QJsonObject>> finals; // type → its final reports
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject report = QJsonDocument::fromJson(line).object();
        if (report.value("success").toBool() || report.value("failure").toBool())
            finals[types.value(report.value("connection").toString())] << report;
    }
    for (const QString& type : types) {
        ASSERT_EQ(finals.value(type).size(), 1) << type.toStdString() << "\n"
                                                << run.out.toStdString();
        const QJsonObject report = finals.value(type).first();
        EXPECT_TRUE(report.value("success").toBool())
            << type.toStdString() << ": " << report.value("progressText").toString().toStdString();
        if (type == QLatin1String("horizon")) {
            EXPECT_EQ(report.value("progressText").toString(),
                      "Skyvessel was successfully able to validate the API key.");
            EXPECT_FALSE(report.contains("url")) << "nothing to copy";
        } else {
            EXPECT_FALSE(report.value("url").toString().isEmpty()) << type.toStdString();
        }
    }
}

// Connection tests of the image hosts, the user-defined HTTP API and the service clients
// against their fakes: the test image goes as "Skyvessel-Test-Connection.png", the page link
// (not the direct one) is reported and copied, each type's failure sentence is its own and the
// clean-up follows it, a service message fails the test whatever its flag says, and Horizon's
// key check leaves the clipboard alone.

#include "ConnectionTestFixture.h"
#include "deletion/connectiontest/ProviderTestTexts.h"
#include "fakes/FakeBunnyStorage.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeImageHost.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakeMultipart.h"
#include "fakes/TestCertificate.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "transports/ProviderHosts.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

namespace ptexts = providertesttexts;

class HostConnectionTest : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        ASSERT_TRUE(m_server.start());
    }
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
    std::optional<TestReport> run(const QString& key) {
        return finalReport(ConnectionTest::testConnectionWith(key));
    }
    int reloads() { return int(posts().count(QStringLiteral("reloadPopover"))); }

    FakeHttpServer m_server;
    QStringList m_defaults;
};

QByteArray testImage() {
    QFile image(QStringLiteral(":/connection-test/test-connection.png"));
    return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
}

} // namespace

TEST_F(HostConnectionTest, AnImageHostSendsTheTestImageUnderItsNameAndCopiesThePageLink) {
    FakeImageHost fake(m_server, FakeImageHost::Kind::ImgBB, QStringLiteral("bb-key"));
    setDefault(hostaddresses::imgbbApi().key, m_server.baseUrl());
    const QString key = addConnection(QStringLiteral("imgbb"), {}, QStringLiteral("bb-key"));
    const auto report = run(key);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_EQ(report->url, QStringLiteral("https://ibb.co/img1"));
    EXPECT_EQ(m_clipboard->text(), QStringLiteral("https://ibb.co/img1"));
    const auto form = fake.lastForm();
    const auto image = std::find_if(form.cbegin(), form.cend(),
                                    [](const FakeMultipartPart& p) { return p.name == "image"; });
    ASSERT_NE(image, form.cend());
    EXPECT_EQ(image->filename, std::optional<QByteArray>("Skyvessel-Test-Connection.png"));
    EXPECT_EQ(image->body, testImage());
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
    EXPECT_EQ(reloads(), 0);
}

TEST_F(HostConnectionTest, EachImageHostFailsWithItsOwnSentenceAndCleansUp) {
    struct Case {
        FakeImageHost::Kind kind;
        QString type, hostKey, sentence;
    };
    const Case cases[] = {
        {FakeImageHost::Kind::ImgBB, QStringLiteral("imgbb"), hostaddresses::imgbbApi().key,
         ptexts::imageHostFailed(QStringLiteral("ImgBB"))},
        {FakeImageHost::Kind::Vgy, QStringLiteral("vgy"), hostaddresses::vgy().key,
         QStringLiteral("Skyvessel cannot connect to vgy.me, make sure the API Key is correct.")},
        {FakeImageHost::Kind::Lensdump, QStringLiteral("lensdump"), hostaddresses::lensdump().key,
         QStringLiteral("Skyvessel cannot connect to Lensdump, make sure the API Key is correct.")},
    };
    for (const Case& c : cases) {
        FakeHttpServer server;
        ASSERT_TRUE(server.start());
        FakeImageHost fake(server, c.kind, QStringLiteral("right"));
        setDefault(c.hostKey, server.baseUrl());
        const int before = reloads();
        const auto report = run(addConnection(c.type, {}, QStringLiteral("wrong")));
        ASSERT_TRUE(report) << c.type.toStdString();
        EXPECT_TRUE(report->failure) << c.type.toStdString();
        EXPECT_EQ(report->text, c.sentence);
        EXPECT_FALSE(report->originalError);
        EXPECT_EQ(reloads(), before + 1) << c.type.toStdString() << ": the clean-up";
    }
    EXPECT_TRUE(m_clipboard->text().isEmpty());
}

TEST_F(HostConnectionTest, TheApiReportsItsLinkOrTheClientsMessageOnALineOfItsOwn) {
    FakeCustomApi fake(m_server);
    fake.answer(FakeCustomApi::Answer::JsonObject, R"({"link":"https://api.test/f/1"})");
    const QString key = addConnection(
        QStringLiteral("api"),
        {{QStringLiteral("requestUrl"), m_server.url(QStringLiteral("/up"))},
         {QStringLiteral("requestMethod"), QStringLiteral("POST")},
         {QStringLiteral("requestContentType"), QStringLiteral("multipart/form-data")},
         {QStringLiteral("requestFormField"), QStringLiteral("file")},
         {QStringLiteral("responseContentType"), QStringLiteral("json")},
         {QStringLiteral("responseUrl"), QStringLiteral("%link%")}});
    auto report = run(key);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_EQ(report->url, QStringLiteral("https://api.test/f/1"));
    const auto parts = parseMultipart(m_server.lastRequest());
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->last().filename, std::optional<QByteArray>("Skyvessel-Test-Connection.png"));

    fake.answer(FakeCustomApi::Answer::Text, "quota exceeded", 507);
    report = run(key);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_TRUE(report->text.startsWith(
        QStringLiteral("Skyvessel cannot upload a file with the custom API:\n")))
        << report->text.toStdString();
    EXPECT_TRUE(report->text.contains(QStringLiteral("quota exceeded")));
}

TEST_F(HostConnectionTest, KoofrAndKDriveRunTheirOwnTestAndAMessageIsAFailureWhateverTheFlag) {
    FakeKoofr koofr(m_server, QStringLiteral("me@example.com"), QStringLiteral("app-pw"));
    setDefault(driveaddresses::koofrApi().key, m_server.baseUrl());
    const QString key = addConnection(
        QStringLiteral("koofr"), {{QStringLiteral("username"), QStringLiteral("me@example.com")}},
        QStringLiteral("app-pw"));
    auto report = run(key);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_EQ(report->url, koofr.linkFor(QStringLiteral("/Skyvessel/test-connection.png")));
    EXPECT_EQ(m_clipboard->text(), report->url);

    const QString wrong = addConnection(
        QStringLiteral("koofr"), {{QStringLiteral("username"), QStringLiteral("me@example.com")}},
        QStringLiteral("not-it"));
    report = run(wrong);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_TRUE(report->text.startsWith(QStringLiteral(
        "Skyvessel cannot connect to Koofr, make sure the app password is correct: ")))
        << report->text.toStdString();

    FakeHttpServer drive;
    ASSERT_TRUE(drive.start());
    FakeKDrive kdrive(drive, QStringLiteral("777"), QStringLiteral("kd-token"));
    setDefault(driveaddresses::kdriveApi().key, drive.baseUrl());
    const QString kd = addConnection(QStringLiteral("kdrive"),
                                     {{QStringLiteral("driveId"), QStringLiteral("777")},
                                      {QStringLiteral("folderName"), QStringLiteral("T")}},
                                     QStringLiteral("kd-token"));
    kdrive.inject(QStringLiteral("link"), FakeHttpResponse::json(500, "{}"));
    report = run(kd);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_EQ(report->text, ptexts::kdriveFailed(QStringLiteral(
                                "Unable to create download link for file on kDrive: HTTP 500")));
    EXPECT_TRUE(report->text.contains(QStringLiteral("has the \"drive\" scope: ")));
}

TEST_F(HostConnectionTest, BunnyUploadsItsPageWithTheAccessKey) {
    FakeHttpServer tls;
    const auto cert = makeSelfSignedCertificate(makeFolder(QStringLiteral("tls")));
    ASSERT_TRUE(cert);
    ASSERT_TRUE(tls.startTls(cert->certificatePath, cert->keyPath));
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    FakeBunnyStorage fake(tls, QStringLiteral("zone"), QStringLiteral("access"));
    setDefault(providerhosts::bunnyStorageHost().key,
               QStringLiteral("127.0.0.1:%1").arg(tls.port()));
    const QString key = addConnection(QStringLiteral("bunny"),
                                      {{QStringLiteral("storageZoneName"), QStringLiteral("zone")},
                                       {QStringLiteral("pullZoneHost"), QStringLiteral("cdn.test")},
                                       {QStringLiteral("region"), QString()}},
                                      QStringLiteral("access"));
    auto report = run(key);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_TRUE(report->url.startsWith(QStringLiteral("https://cdn.test/test-connection-")))
        << report->url.toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();

    fake.answerNext("PUT", 401, R"({"Message":"Unauthorized"})");
    report = run(key);
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_TRUE(report->text.startsWith(QStringLiteral(
        "Skyvessel cannot connect to Bunny, make sure the Access Key (Password) is correct: ")))
        << report->text.toStdString();
}

TEST_F(HostConnectionTest, HorizonValidatesTheKeyAndLeavesTheClipboardAlone) {
    FakeImageHost fake(m_server, FakeImageHost::Kind::Horizon, QStringLiteral("hz-key"));
    setDefault(hostaddresses::horizonApi().key, m_server.baseUrl());
    m_clipboard->setText(QStringLiteral("what the user copied"));
    auto report = run(addConnection(QStringLiteral("horizon"), {}, QStringLiteral("hz-key")));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->success) << report->text.toStdString();
    EXPECT_EQ(report->text,
              QStringLiteral("Skyvessel was successfully able to validate the API key."));
    EXPECT_TRUE(report->url.isEmpty());
    settle();
    EXPECT_EQ(m_clipboard->text(), QStringLiteral("what the user copied"));
    EXPECT_EQ(m_server.lastRequest().method + " " + m_server.lastRequest().path,
              QByteArray("GET /auth/upload_key"));

    report = run(addConnection(QStringLiteral("horizon"), {}, QStringLiteral("other")));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->failure);
    EXPECT_EQ(report->text,
              ptexts::horizonFailed(QStringLiteral("Response was not successful: 401")));
    EXPECT_EQ(m_clipboard->text(), QStringLiteral("what the user copied"));
}

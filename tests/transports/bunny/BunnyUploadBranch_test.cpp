// Bunny Storage: the client's hosts, addresses and links, and the branch end to end against the
// fake storage over TLS (AccessKey, Checksum, paths), with its landing pages and failures.

#include "fakes/FakeBunnyStorage.h"
#include "fakes/TestCertificate.h"
#include "platform/UserDefaults.h"
#include "transports/ObjectStoreFixture.h"
#include "transports/ProviderHosts.h"
#include "transports/QtPrinters.h"
#include "transports/bunny/BunnyService.h"
#include "transports/bunny/BunnyUploadBranch.h"

#include <QDir>
#include <QFileInfo>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace sv;
using namespace sv::test;

namespace {

const QString kZone = QStringLiteral("my-zone");
const QString kKey = QStringLiteral("bunny-access-key");
const QString kPull = QStringLiteral("cdn.example.b-cdn.net");

TEST(BunnyService, StorageHostsOfTheRegions) {
    const QString main = providerhosts::bunnyStorageHost().defaultValue;
    const struct {
        QString region;
        QString host;
    } cases[] = {
        {QStringLiteral("uk"), QStringLiteral("uk.") + main},
        {QStringLiteral("Uk"), QStringLiteral("uk.") + main},
        {QStringLiteral("UK"), QStringLiteral("uk.") + main},
        {QStringLiteral("SA"), QStringLiteral("jh.") + main},
        {QStringLiteral("syd"), QStringLiteral("syd.") + main},
        {QStringLiteral("DE"), main},
        {QString(), main},
        {QStringLiteral("XX"), main},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BunnyService::storageHostForRegion(c.region), c.host) << c.region.toStdString();
    const BunnyService typed(kKey, kZone, QStringLiteral("la.storage.example"), kPull, {});
    EXPECT_EQ(typed.region(), QStringLiteral("la.storage.example"));
    EXPECT_EQ(typed.storageURLForRemotePath(QStringLiteral("/a//b c/")),
              QStringLiteral("https://la.storage.example/my-zone/a/b%20c"));
}

TEST(BunnyService, PublicLinksOnThePullZoneHost) {
    const struct {
        const char* name;
        QString pull;
        std::optional<QString> link;
    } cases[] = {
        {"bare host", kPull, QStringLiteral("https://") + kPull + QStringLiteral("/a/b%20c.png")},
        {"upper-case http scheme, path and blanks",
         QStringLiteral("  HTTP://Files.Example.com/ignored/path \n"),
         QStringLiteral("http://files.example.com/a/b%20c.png")},
        {"ftp scheme gives https", QStringLiteral("ftp://files.example.com"),
         QStringLiteral("https://files.example.com/a/b%20c.png")},
        {"only slashes", QStringLiteral(" /// "), std::nullopt},
        {"only blanks", QStringLiteral("   "), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BunnyService s(kKey, kZone, {}, c.pull, {});
        EXPECT_EQ(s.publicURLForRemotePath(QStringLiteral("/a//b c.png")), c.link);
    }
}

class BunnyUpload : public ObjectStoreFixture {
protected:
    void SetUp() override {
        setUpBranch(QStringLiteral("bunny"), &registerBunnyUploadBranch);
        auto cert = makeSelfSignedCertificate(makeFolder(QStringLiteral("tls")));
        ASSERT_TRUE(cert);
        ASSERT_TRUE(m_server.startTls(cert->certificatePath, cert->keyPath))
            << m_server.errorString().toStdString();
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
        m_fake = std::make_unique<FakeBunnyStorage>(m_server, kZone, kKey);
        UserDefaults::standard().setString(providerhosts::bunnyStorageHost().key,
                                           QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    }
    void TearDown() override {
        ObjectStoreFixture::TearDown();
        UserDefaults::standard().remove(providerhosts::bunnyStorageHost().key);
        qunsetenv("SV_EXTRA_CA_BUNDLE");
        EXPECT_TRUE(m_fake->problems().isEmpty()) << m_fake->problems().join('\n').toStdString();
    }
    QString connection(const QString& key = kKey) {
        return addConnection(QStringLiteral("bunny"),
                             {{QStringLiteral("storageZoneName"), kZone},
                              {QStringLiteral("pullZoneHost"), kPull},
                              {QStringLiteral("region"), QString()}},
                             key);
    }
    static void plainNames(VXSSHUpload& u) { u.setIgnoreFilenamePreference(true); }

    FakeHttpServer m_server;
    std::unique_ptr<FakeBunnyStorage> m_fake;
};

TEST_F(BunnyUpload, APlainUploadLandsAtTheZonesRootWithItsPullZoneLink) {
    const QByteArray content = sample(600 * 1024);
    ASSERT_TRUE(
        uploadOnce(file(QStringLiteral("big shot.png"), content), connection(), plainNames));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    EXPECT_EQ(m_fake->file(QStringLiteral("big shot.png")), content);
    const QString link = QStringLiteral("https://%1/big%20shot.png").arg(kPull);
    EXPECT_EQ(m_results[0].link, link);
    const Dict payload = payloads().at(0);
    EXPECT_EQ(payload.value("url").toString(), link);
    EXPECT_EQ(payload.value("directUrl").toString(), link);
    EXPECT_EQ(payload.value("uploadedTo").toString(), QStringLiteral("big shot.png"));
    EXPECT_EQ(payload.value("uploadType").toString(), QStringLiteral("bunny"));
    EXPECT_FALSE(payload.contains("landingPageFolder"));
    EXPECT_EQ(m_clipboard->text(), link);
}

TEST_F(BunnyUpload, ALandingPageUploadSendsThePageFirstAndKeepsTheKeyOffIt) {
    SecureDefaults::standard().setBool(QStringLiteral("copyBeforeComplete"), true);
    SecureDefaults::standard().setBool(QStringLiteral("notifications"), true); // switched off
    const QByteArray content = sample(20000);
    ASSERT_TRUE(
        uploadOnce(file(QStringLiteral("report.pdf"), content), connection(), [](VXSSHUpload& u) {
            u.setForceEncryption(true);
            u.setIgnoreFilenamePreference(true);
        }));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    EXPECT_EQ(m_fake->requests(),
              (QStringList{QStringLiteral("PUT /my-zone/report.html"),
                           QStringLiteral("PUT /my-zone/report/report.pdf.enc")}));
    const QString link = m_results[0].link;
    ASSERT_TRUE(link.startsWith(QStringLiteral("https://%1/report.html#dec=").arg(kPull)))
        << link.toStdString();
    const QByteArray page = m_fake->file(QStringLiteral("report.html")).value_or(QByteArray());
    EXPECT_FALSE(page.contains(link.section(QStringLiteral("#dec="), 1).toUtf8()));
    EXPECT_TRUE(
        page.contains(QStringLiteral("https://%1/report/report.pdf.enc").arg(kPull).toUtf8()));
    const Dict payload = payloads().at(0);
    EXPECT_EQ(payload.value("landingPageFolder").toString(), QStringLiteral("report.html"));
    EXPECT_EQ(payload.value("uploadedTo").toString(), QStringLiteral("report/report.pdf.enc"));
    EXPECT_EQ(payload.value("directUrl").toString(),
              QStringLiteral("https://%1/report/report.pdf.enc").arg(kPull));
    EXPECT_TRUE(m_notifications->titles().isEmpty()) << "notifications are off";
    EXPECT_EQ(m_clipboard->text(), link);
    EXPECT_FALSE(QFileInfo::exists(stagingFolder() + QStringLiteral("report")))
        << "page folder removed";
}

TEST_F(BunnyUpload, FailuresShowTheClientsMessageWithNothingRecorded) {
    struct Case {
        const char* name;
        QString key;
        bool landingPage;
        std::function<void(FakeBunnyStorage&)> script;
        QString text;
    };
    const Case cases[] = {
        {"wrong access key", QStringLiteral("nope"), false, [](FakeBunnyStorage&) {},
         QStringLiteral(
             R"(Failed to upload to Bunny Storage: 401 {"HttpCode":401,"Message":"Unauthorized"})")},
        {"server error on the page", kKey, true,
         [](FakeBunnyStorage& f) { f.answerNext("PUT", 500, "storage down"); },
         QStringLiteral("Failed to upload to Bunny Storage: 500 storage down")},
        {"forbidden", kKey, false, [](FakeBunnyStorage& f) { f.answerNext("PUT", 403, "no"); },
         QStringLiteral("Failed to upload to Bunny Storage: 403 no")},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*m_fake);
        const qsizetype before = m_fake->requests().size();
        ASSERT_TRUE(uploadOnce(file(QStringLiteral("f%1.png").arg(index), sample(100)),
                               connection(c.key),
                               [&](VXSSHUpload& u) { u.setForceLandingPage(c.landingPage); }));
        EXPECT_FALSE(m_results[index].success);
        ASSERT_EQ(m_alerts->titles.size(), index + 1);
        EXPECT_EQ(m_alerts->titles.back(),
                  QStringLiteral("Unable to upload file to Bunny Storage."));
        EXPECT_EQ(m_alerts->texts.back(), c.text);
        EXPECT_EQ(m_fake->requests().size(), before + 1) << "a failed page leaves the file unsent";
        ++index;
    }
    EXPECT_TRUE(payloads().empty());
}

TEST_F(BunnyUpload, TheClientTestsDeletesAndCancels) {
    struct Wait {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool ok = false;
        QString message, url;
    };
    auto await = [](Wait& w) {
        std::unique_lock lock(w.m);
        w.cv.wait_for(lock, std::chrono::seconds(20), [&] { return w.done; });
    };
    auto finish = [](Wait& w, bool ok, const QString& message, const QString& url) {
        std::lock_guard lock(w.m);
        w.ok = ok;
        w.message = message;
        w.url = url;
        w.done = true;
        w.cv.notify_all();
    };
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    {
        Wait w;
        BunnyService(QStringLiteral("wrong"), kZone, host, kPull, {})
            .testConnectionWithCompletion(
                [&](bool ok, const QString& m, const QString& u) { finish(w, ok, m, u); });
        await(w);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.message, QStringLiteral("Access denied. Make sure the access key is correct."));
    }
    {
        Wait w;
        BunnyService(kKey, kZone, host, kPull, {})
            .testConnectionWithCompletion(
                [&](bool ok, const QString& m, const QString& u) { finish(w, ok, m, u); });
        await(w);
        ASSERT_TRUE(w.ok) << w.message.toStdString();
        EXPECT_TRUE(w.url.startsWith(QStringLiteral("https://%1/test-connection-").arg(kPull)));
    }
    {
        Wait w;
        BunnyService(kKey, kZone, host, kPull, [](double) { return false; })
            .uploadFileWithPath(file(QStringLiteral("stop.bin"), sample(2 * 1024 * 1024)),
                                QStringLiteral("stop.bin"),
                                [&](bool ok, const QString& m, const QString& u, const QString&) {
                                    finish(w, ok, m, u);
                                });
        await(w);
        EXPECT_FALSE(w.ok);
        EXPECT_TRUE(w.message.startsWith(QStringLiteral("Failed to upload to Bunny Storage: ")));
    }
    {
        Wait w;
        m_fake->answerNext("DELETE", 204, {});
        BunnyService(kKey, kZone, host, kPull, {})
            .deleteFileWithRemotePath(QStringLiteral("x.png"),
                                      [&](bool ok, const QString& m) { finish(w, ok, m, {}); });
        await(w);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.message, QStringLiteral("Bunny Storage returned status 204 on delete."));
    }
}

} // namespace

// The B2 branch end to end against the fake B2: the real upload operation, objects and links
// with and without landing page, the encrypted page link, and the alerts of the failures.

#include "fakes/FakeB2.h"
#include "platform/UserDefaults.h"
#include "transports/ObjectStoreFixture.h"
#include "transports/ProviderHosts.h"
#include "transports/QtPrinters.h"
#include "transports/b2/B2Texts.h"
#include "transports/b2/B2UploadBranch.h"
#include "transports/b2/VXB2Client.h"
#include "upload/UploadNaming.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kAccount = QStringLiteral("acc0001");
const QString kKey = QStringLiteral("K001secretkey");
const QString kBucketId = QStringLiteral("bkt123");

class B2Upload : public ObjectStoreFixture {
protected:
    void SetUp() override {
        setUpBranch(QStringLiteral("b2"), &registerB2UploadBranch);
        ASSERT_TRUE(m_server.start());
        m_fake = std::make_unique<FakeB2>(m_server, kAccount, kKey, kBucketId, 1024 * 1024);
        UserDefaults::standard().setString(providerhosts::b2ApiUrl().key, m_server.baseUrl());
    }
    void TearDown() override {
        ObjectStoreFixture::TearDown();
        UserDefaults::standard().remove(providerhosts::b2ApiUrl().key);
        EXPECT_TRUE(m_fake->problems().isEmpty()) << m_fake->problems().join('\n').toStdString();
    }

    QString connection(const Dict& extra = {}, const QString& key = kKey) {
        Dict fields{{QStringLiteral("b2_accountId"), kAccount},
                    {QStringLiteral("b2_bucketId"), kBucketId},
                    {QStringLiteral("b2_bucketName"), QStringLiteral("shots")}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return addConnection(QStringLiteral("b2"), fields, key);
    }
    static void plainNames(VXSSHUpload& u) { u.setIgnoreFilenamePreference(true); }

    FakeHttpServer m_server;
    std::unique_ptr<FakeB2> m_fake;
};

TEST_F(B2Upload, APlainUploadStoresTheFileAndLinksIt) {
    const QByteArray content = sample(3 * 1024 * 1024 + 5); // in parts
    ASSERT_TRUE(uploadOnce(file(QStringLiteral("clip.bin"), content), connection(), plainNames));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    const auto stored = m_fake->file(QStringLiteral("clip.bin"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, content);
    const QString link = m_fake->downloadUrl() + QStringLiteral("/file/shots/clip.bin");
    EXPECT_EQ(m_results[0].link, link);
    const Dict payload = payloads().at(0);
    EXPECT_EQ(payload.value("url").toString(), link);
    EXPECT_EQ(payload.value("directUrl").toString(), link);
    EXPECT_EQ(payload.value("uploadedTo").toString(), QStringLiteral("clip.bin"));
    EXPECT_EQ(payload.value("uploadType").toString(), QStringLiteral("b2"));
    EXPECT_EQ(payload.value("b2_fileId").toString(), stored->fileId);
    EXPECT_EQ(payload.value("b2_fileName").toString(), QStringLiteral("clip.bin"));
    EXPECT_FALSE(payload.contains("landingPageFolder"));
    EXPECT_EQ(m_clipboard->text(), link);
    EXPECT_FALSE(QFileInfo::exists(stagingFolder() + QStringLiteral("clip.bin")));
    EXPECT_EQ(m_fake->count(QStringLiteral("start_large_file")), 1);
}

TEST_F(B2Upload, ALandingPageUploadInADatedFolder) {
    const QString year = pathByReplacingPlaceholders(QStringLiteral("%year%"));
    const QByteArray content = sample(5000);
    ASSERT_TRUE(
        uploadOnce(file(QStringLiteral("photo.png"), content),
                   connection({{QStringLiteral("b2_bucketName"), QStringLiteral("shots/%year%")}}),
                   [](VXSSHUpload& u) {
                       u.setForceLandingPage(true);
                       u.setIgnoreFilenamePreference(true);
                   }));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    const QString pageName = year + QStringLiteral("/photo");
    const QString fileName = year + QStringLiteral("/photo/photo.png");
    const auto page = m_fake->file(pageName);
    const auto stored = m_fake->file(fileName);
    ASSERT_TRUE(page && stored) << m_fake->calls().join(' ').toStdString();
    EXPECT_EQ(stored->bytes, content);
    EXPECT_EQ(page->contentType, QStringLiteral("text/html"));
    EXPECT_TRUE(page->bytes.contains(("/file/shots/" + year + "/photo/photo.png").toUtf8()))
        << page->bytes.left(300).toStdString();
    const Dict payload = payloads().at(0);
    const QString base = m_fake->downloadUrl() + QStringLiteral("/file/shots/");
    EXPECT_EQ(payload.value("url").toString(), base + pageName);
    EXPECT_EQ(payload.value("directUrl").toString(), base + fileName);
    EXPECT_EQ(payload.value("uploadedTo").toString(), QStringLiteral("photo.png"));
    EXPECT_EQ(payload.value("b2_landingPageId").toString(), page->fileId);
    EXPECT_EQ(payload.value("b2_landingPageName").toString(), pageName);
    EXPECT_EQ(payload.value("b2_fileName").toString(), fileName);
    EXPECT_FALSE(payload.contains("landingPageFolder"));
}

TEST_F(B2Upload, AnEncryptedUploadOnADomainCopiesThePageLinkWithItsKey) {
    SecureDefaults::standard().setBool(QStringLiteral("copyBeforeComplete"), true);
    const QByteArray content = sample(7000);
    ASSERT_TRUE(
        uploadOnce(file(QStringLiteral("secret.pdf"), content),
                   connection({{QStringLiteral("b2_alias"), QStringLiteral("files.example.com")},
                               {QStringLiteral("b2_strip"), true}}),
                   [](VXSSHUpload& u) {
                       u.setForceEncryption(true);
                       u.setIgnoreFilenamePreference(true);
                   }));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    const QString link = m_results[0].link;
    EXPECT_TRUE(link.startsWith(QStringLiteral("https://files.example.com/secret#dec=")))
        << link.toStdString();
    const QString key = link.section(QStringLiteral("#dec="), 1);
    const auto page = m_fake->file(QStringLiteral("secret"));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->bytes.contains(key.toUtf8()));
    // The page names the download address, never the domain.
    EXPECT_FALSE(page->bytes.contains("files.example.com"));
    EXPECT_TRUE(page->bytes.contains("/secret/secret.pdf.enc"));
    EXPECT_EQ(payloads().at(0).value("directUrl").toString(),
              QStringLiteral("https://files.example.com/secret/secret.pdf.enc"));
    ASSERT_TRUE(waitUntil([&] { return !m_notifications->titles().isEmpty(); }, 5000));
    EXPECT_EQ(m_notifications->titles().value(0), QStringLiteral("URL copied to clipboard"));
    EXPECT_EQ(m_clipboard->text(), link);
}

TEST_F(B2Upload, FailuresEndInTheB2AlertsWithNothingRecorded) {
    struct Case {
        const char* name;
        QString key;
        std::function<void(FakeB2&)> script;
        QString title, text;
    };
    const Case cases[] = {
        {"wrong application key", QStringLiteral("wrong"), [](FakeB2&) {},
         b2texts::noSessionTitle(), b2texts::noSessionText()},
        {"authorization answers 500", kKey,
         [](FakeB2& f) {
             f.answerNext(QStringLiteral("authorize"), FakeHttpResponse::json(500, "{}"));
         },
         b2texts::noSessionTitle(), b2texts::noSessionText()},
        {"a download address that is no link", kKey,
         [](FakeB2& f) {
             f.answerNext(
                 QStringLiteral("authorize"),
                 FakeHttpResponse::json(
                     200, QJsonDocument(QJsonObject{{"apiUrl", f.apiUrl()},
                                                    {"authorizationToken", "account-token"},
                                                    {"downloadUrl", "webcal://b2.example"}})
                              .toJson()));
         },
         b2texts::noSessionTitle(), b2texts::noSessionText()},
        {"upload ticket refused with 403", kKey,
         [](FakeB2& f) {
             f.answerNext(
                 QStringLiteral("get_upload_url"),
                 FakeHttpResponse::json(403, R"({"code":"access_denied","message":"no"})"));
         },
         b2texts::uploadAlertTitle(), b2texts::ticketFailed(403)},
        {"uploads keep failing with 503", kKey,
         [](FakeB2& f) { f.answerUploadsWithoutFileId(2, 503); }, b2texts::uploadAlertTitle(),
         b2texts::retryFailed(503)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*m_fake);
        for (const char* kind : {"uploadUrl", "authToken", "timestamp"})
            SecureDefaults::standard().remove(
                QStringLiteral("b2-%1-%2-%3").arg(QLatin1String(kind), kAccount, kBucketId));
        ASSERT_TRUE(uploadOnce(file(QStringLiteral("f%1.png").arg(index), sample(300)),
                               connection({}, c.key)));
        EXPECT_FALSE(m_results[index].success);
        EXPECT_EQ(m_reports[index], 1);
        ASSERT_EQ(m_alerts->titles.size(), index + 1);
        EXPECT_EQ(m_alerts->titles.back(), c.title);
        EXPECT_EQ(m_alerts->texts.back(), c.text);
        ++index;
    }
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(icons().contains(QStringLiteral("menu-error")));
}

TEST(B2UploadBranchParts, PageLocations) {
    const QString D = QStringLiteral("https://f000.backblazeb2.com");
    struct Case {
        const char* name;
        QString bucket;
        bool strip;
        QString path, preview, page;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("shots"), false, QStringLiteral("/file/shots/F/n.png"),
         D + QStringLiteral("/file/shots/F/n.png"), D + QStringLiteral("/file/shots/F")},
        {"folder", QStringLiteral("shots/2026"), false, QStringLiteral("/file/shots/2026/F/n.png"),
         D + QStringLiteral("/file/shots/2026/F/n.png"), D + QStringLiteral("/file/shots/2026/F")},
        {"stripped", QStringLiteral("shots"), true, QStringLiteral("/F/n.png"),
         D + QStringLiteral("/F/n.png"), D + QStringLiteral("/F")},
        {"stripped, folder kept", QStringLiteral("shots/2026"), true,
         QStringLiteral("/2026/F/n.png"), D + QStringLiteral("/2026/F/n.png"),
         D + QStringLiteral("/2026/F")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const B2PageLocations at = B2UploadBranch::pageLocations(
            D, c.bucket, c.strip, QStringLiteral("F"), QStringLiteral("n.png"));
        EXPECT_EQ(at.path, c.path);
        EXPECT_EQ(at.previewUrl, c.preview);
        EXPECT_EQ(at.landingPageUrl, c.page);
    }
    EXPECT_EQ(B2UploadBranch::bucketValue(QStringLiteral("b/%year%"),
                                          QDateTime(QDate(2031, 5, 6), QTime(1, 2))),
              QStringLiteral("b/2031"));
    EXPECT_EQ(B2UploadBranch::bucketValue(QStringLiteral("b/x")), QStringLiteral("b/x"));
}

} // namespace

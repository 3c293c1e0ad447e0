// The Google Cloud Storage branch and client against the fake: the service-account token (its
// JWT checked by the fake), media uploads with encoded names, landing pages, aliases, deletion
// and the alerts of the failures.

#include "fakes/FakeGoogleCloudStorage.h"
#include "platform/UserDefaults.h"
#include "transports/ObjectStoreFixture.h"
#include "transports/ProviderHosts.h"
#include "transports/QtPrinters.h"
#include "transports/gcs/GoogleCloudStorageClient.h"
#include "transports/gcs/GoogleCloudUploadBranch.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kBucket = QStringLiteral("sv-shots");

class GoogleCloudUpload : public ObjectStoreFixture {
protected:
    void SetUp() override {
        setUpBranch(QStringLiteral("googlecloud"), &registerGoogleCloudUploadBranch);
        ASSERT_TRUE(m_server.start());
        m_fake = std::make_unique<FakeGoogleCloudStorage>(m_server, kBucket);
        m_keyFile = m_fake->writeKeyFile(QStringLiteral("keys/service-account.json"));
        UserDefaults& d = UserDefaults::standard();
        d.setString(providerhosts::googleApisUrl().key, m_server.baseUrl());
        d.setString(providerhosts::googleStorageUrl().key, m_server.baseUrl());
        d.setString(providerhosts::googleTokenUrl().key, m_fake->tokenUrl());
    }
    void TearDown() override {
        ObjectStoreFixture::TearDown();
        for (const auto* host :
             {&providerhosts::googleApisUrl(), &providerhosts::googleStorageUrl(),
              &providerhosts::googleTokenUrl()})
            UserDefaults::standard().remove(host->key);
        EXPECT_TRUE(m_fake->problems().isEmpty()) << m_fake->problems().join('\n').toStdString();
    }

    Dict record(const Dict& extra = {}) const {
        Dict fields{{QStringLiteral("bucketName"), kBucket},
                    {QStringLiteral("privateKeyBookmarkUrl"), m_keyFile},
                    {QStringLiteral("alias"), QString()}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return fields;
    }
    QString connection(const Dict& extra = {}) {
        return addConnection(QStringLiteral("googlecloud"), record(extra));
    }
    static void plainNames(VXSSHUpload& u) { u.setIgnoreFilenamePreference(true); }

    FakeHttpServer m_server;
    std::unique_ptr<FakeGoogleCloudStorage> m_fake;
    QString m_keyFile;
};

TEST_F(GoogleCloudUpload, ObjectsArriveUnderEncodedNamesWithTheirLinks) {
    struct Case {
        const char* name;
        QString file;
        QString alias;
        QString linkBase;
    };
    const QString host = m_server.baseUrl() + QLatin1Char('/') + kBucket;
    const Case cases[] = {
        {"plain name", QStringLiteral("shot.png"), {}, host},
        {"blanks, ampersand and equals", QStringLiteral("a & b=c.txt"), {}, host},
        {"bare host alias gets http", QStringLiteral("x.png"), QStringLiteral("cdn.example.com"),
         QStringLiteral("http://cdn.example.com")},
        {"https alias unchanged", QStringLiteral("y.png"),
         QStringLiteral("https://cdn.example.com/s"), QStringLiteral("https://cdn.example.com/s")},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray content = sample(40000 + index);
        ASSERT_TRUE(uploadOnce(file(c.file, content),
                               connection({{QStringLiteral("alias"), c.alias}}), plainNames));
        ASSERT_TRUE(m_results[index].success) << alertsText().toStdString();
        const auto stored = m_fake->object(c.file);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->bytes, content);
        EXPECT_EQ(stored->contentType, GoogleCloudStorageClient::MIMETypeFileName(
                                           c.file, QStringLiteral("binary/octet-stream")));
        const QString link = c.linkBase + QLatin1Char('/') +
                             QString::fromLatin1(QUrl::toPercentEncoding(c.file, "/"));
        EXPECT_EQ(m_results[index].link, link);
        const Dict payload = payloads().at(size_t(index));
        EXPECT_EQ(payload.value("directUrl").toString(), link);
        EXPECT_EQ(payload.value("uploadedTo").toString(), c.file);
        EXPECT_EQ(payload.value("uploadType").toString(), QStringLiteral("googlecloud"));
        EXPECT_EQ(m_clipboard->text(), link);
        EXPECT_FALSE(QFileInfo::exists(stagingFolder() + c.file));
        ++index;
    }
    EXPECT_EQ(m_fake->tokensIssued(), index) << "one token per upload";
}

TEST_F(GoogleCloudUpload, ALandingPageIsTheObjectNamedLikeItsFolder) {
    const QByteArray content = sample(9000);
    ASSERT_TRUE(
        uploadOnce(file(QStringLiteral("notes.pdf"), content), connection(), [](VXSSHUpload& u) {
            u.setForceLandingPage(true);
            u.setIgnoreFilenamePreference(true);
        }));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    const auto page = m_fake->object(QStringLiteral("notes"));
    const auto stored = m_fake->object(QStringLiteral("notes/notes.pdf"));
    ASSERT_TRUE(page && stored);
    EXPECT_EQ(page->contentType, QStringLiteral("text/html"));
    EXPECT_EQ(stored->bytes, content);
    const QString L = m_server.baseUrl() + QLatin1Char('/') + kBucket + QStringLiteral("/notes");
    EXPECT_TRUE(page->bytes.contains((L + QStringLiteral("/notes.pdf")).toUtf8()));
    const Dict payload = payloads().at(0);
    EXPECT_EQ(payload.value("url").toString(), L);
    EXPECT_EQ(payload.value("directUrl").toString(), L + QStringLiteral("/notes.pdf"));
    EXPECT_EQ(payload.value("uploadedTo").toString(), QStringLiteral("notes.pdf"));
    EXPECT_EQ(payload.value("landingPageFolder").toString(), QStringLiteral("notes"));
}

TEST_F(GoogleCloudUpload, FailuresEndInTheAlertWithNothingRecorded) {
    struct Case {
        const char* name;
        std::function<Dict()> fields;
        std::function<void(FakeGoogleCloudStorage&)> script;
        QString textStart;
        QString detail;
    };
    const Case cases[] = {
        {"key file gone",
         [] {
             return Dict{{QStringLiteral("privateKeyBookmarkUrl"),
                          QStringLiteral("/nonexistent/key.json")}};
         },
         [](FakeGoogleCloudStorage&) {},
         GoogleCloudStorageClient::kReadKeyFailed,
         {}},
        {"token refused", [] { return Dict{}; },
         [](FakeGoogleCloudStorage& f) { f.refuseTokens(true); },
         GoogleCloudStorageClient::kTokenFailed, QStringLiteral("Invalid JWT Signature")},
        {"upload 401", [] { return Dict{}; },
         [](FakeGoogleCloudStorage& f) {
             f.refuseTokens(false);
             f.refuseNextUpload(401);
         },
         GoogleCloudStorageClient::kUploadFailedMessage, QStringLiteral("HTTP 401")},
        {"upload 403", [] { return Dict{}; },
         [](FakeGoogleCloudStorage& f) { f.refuseNextUpload(403); },
         GoogleCloudStorageClient::kUploadFailedMessage, QStringLiteral("HTTP 403")},
        {"upload 500", [] { return Dict{}; },
         [](FakeGoogleCloudStorage& f) { f.refuseNextUpload(500); },
         GoogleCloudStorageClient::kUploadFailedMessage, QStringLiteral("HTTP 500")},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*m_fake);
        ASSERT_TRUE(uploadOnce(file(QStringLiteral("f%1.png").arg(index), sample(500)),
                               connection(c.fields())));
        EXPECT_FALSE(m_results[index].success);
        ASSERT_EQ(m_alerts->titles.size(), index + 1);
        EXPECT_EQ(m_alerts->titles.back(),
                  QStringLiteral("Unable to upload file to Google Cloud Storage"));
        EXPECT_TRUE(m_alerts->texts.back().startsWith(c.textStart + QStringLiteral("\n\n")))
            << m_alerts->texts.back().toStdString();
        EXPECT_TRUE(m_alerts->texts.back().contains(c.detail))
            << m_alerts->texts.back().toStdString();
        EXPECT_FALSE(m_alerts->texts.back().contains(QStringLiteral("ya29")));
        ++index;
    }
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(icons().contains(QStringLiteral("menu-error")));
}

TEST_F(GoogleCloudUpload, TheClientDeletesObjectsAndReportsAnythingButNoContentAsFailure) {
    const QString local = file(QStringLiteral("gone.txt"), "bye\n");
    GoogleCloudStorageClient client(record());
    const PageClientUploadResult up =
        client.uploadFileAtPath(local, {}, {}, QStringLiteral("dir/gone me.txt"));
    ASSERT_FALSE(up.failed()) << up.message.toStdString();
    EXPECT_TRUE(up.remoteIdentifier.isEmpty());
    EXPECT_TRUE(m_fake->object(QStringLiteral("dir/gone me.txt")));
    EXPECT_FALSE(client.deleteFileWithIdentifier(QStringLiteral("dir/gone me.txt")).error);
    EXPECT_FALSE(m_fake->object(QStringLiteral("dir/gone me.txt")));
    const PageClientDeleteResult again =
        client.deleteFileWithIdentifier(QStringLiteral("dir/gone me.txt"));
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->domain, GoogleCloudStorageClient::kDeleteFailed);
    EXPECT_EQ(again.message, GoogleCloudStorageClient::kDeleteFailedMessage);
}

TEST(GoogleCloudStorageClientParts, KeysWithoutAnAccountOrKeyMakeNoAssertion) {
    for (const QByteArray& json :
         {QByteArray("{}"), QByteArray(R"({"client_email":"a@b"})"),
          QByteArray(R"({"client_email":"a@b","private_key":"not a key"})"),
          QByteArray("not json")}) {
        auto a =
            GoogleCloudStorageClient::assertion(json, QStringLiteral("https://t.example/token"));
        ASSERT_FALSE(a.ok()) << json.toStdString();
        EXPECT_EQ(a.error().domain, GoogleCloudStorageClient::kTokenFailed);
    }
    EXPECT_EQ(GoogleCloudStorageClient::MIMETypeFileName(QStringLiteral("x.unknownext"),
                                                         QStringLiteral("binary/octet-stream")),
              QStringLiteral("binary/octet-stream"));
    EXPECT_EQ(GoogleCloudUploadBranch::aliasWithScheme(QStringLiteral("cdn.example.com")),
              QStringLiteral("http://cdn.example.com"));
    EXPECT_EQ(GoogleCloudUploadBranch::aliasWithScheme(QStringLiteral("https://c.example")),
              QStringLiteral("https://c.example"));
}

} // namespace

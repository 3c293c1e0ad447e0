// The Azure branch end to end against Azurite: the real upload operation, the container reached
// with a shared-access signature, every blob read back and compared, links, payloads, the
// clipboard and the alerts of the failures.

#include "peers/AzuritePeer.h"
#include "platform/UserDefaults.h"
#include "transports/ObjectStoreFixture.h"
#include "transports/ProviderHosts.h"
#include "transports/QtPrinters.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureSharedKey.h"
#include "transports/azure/AzureTexts.h"
#include "transports/azure/AzureUploadBranch.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kContainer = QStringLiteral("shots");

class AzureUpload : public ObjectStoreFixture {
protected:
    void SetUp() override {
        setUpBranch(QStringLiteral("azure"), &registerAzureUploadBranch);
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        // Azurite serves accounts path-style: http://127.0.0.1:port/<account>/<container>.
        UserDefaults::standard().setString(
            providerhosts::azureBlobEndpoint().key,
            QStringLiteral("http://127.0.0.1:%1/%2").arg(m_peer.port()));
        auto admin = adminContainer(kContainer);
        ASSERT_TRUE(admin.create().ok());
    }
    void TearDown() override {
        ObjectStoreFixture::TearDown();
        UserDefaults::standard().remove(providerhosts::azureBlobEndpoint().key);
    }

    AzureContainer adminContainer(const QString& name) const {
        auto opened = AzureContainer::open(m_peer.blobEndpoint() + QLatin1Char('/') + name);
        EXPECT_TRUE(opened.ok());
        AzureContainer c = *opened;
        EXPECT_TRUE(c.useSharedKey(m_peer.accountName(), m_peer.accountKey()).ok());
        return c;
    }

    QString sas(const QString& permissions = QStringLiteral("racwdl"),
                const QString& container = kContainer) const {
        return AzureSharedKey::containerSas(
            m_peer.accountName(), QByteArray::fromBase64(m_peer.accountKey().toLatin1()), container,
            permissions, QDateTime::currentDateTimeUtc().addSecs(3600));
    }

    QString connection(const Dict& extra = {}, const QString& token = {}) {
        Dict fields{{QStringLiteral("azure_storageAccount"), m_peer.accountName()},
                    {QStringLiteral("azure_container"), kContainer}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return addConnection(QStringLiteral("azure"), fields, token.isNull() ? sas() : token);
    }

    // The blob's bytes and content type, read back with the account key.
    std::pair<QByteArray, QString> blob(const QString& name) {
        const QString local = writeFile(QStringLiteral("readback/%1").arg(++m_reads), {});
        auto response = adminContainer(kContainer).download(name, local);
        if (!response)
            return {QByteArray("<missing: ") + response.error().message.toUtf8() + ">", {}};
        return {readFile(local), QString::fromUtf8(response->headers.valueOr("Content-Type"))};
    }

    QString base() const { return QStringLiteral("%1/%2").arg(m_peer.blobEndpoint(), kContainer); }

    AzuritePeer m_peer;
    int m_reads = 0;
};

TEST_F(AzureUpload, BlobsArriveByteIdenticalWithTheirLinks) {
    struct Case {
        const char* name;
        QString file;
        qsizetype size;
        bool landingPage;
        QString type;
    };
    const Case cases[] = {
        {"small picture", QStringLiteral("shot.png"), 70000, false, QStringLiteral("image/png")},
        {"in blocks, several at a time", QStringLiteral("movie.mp4"), 9 * 1024 * 1024 + 17, false,
         QStringLiteral("video/mp4")},
        {"with landing page", QStringLiteral("report.pdf"), 5 * 1024 * 1024, true,
         QStringLiteral("application/pdf")},
        {"name with accents", QStringLiteral("Été-à-la-plage.txt"), 3000, false,
         QStringLiteral("text/plain")},
    };
    const QString key = connection();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray content = sample(c.size, 77 + index);
        const QString local = file(c.file, content);
        ASSERT_TRUE(uploadOnce(local, key, [&](VXSSHUpload& u) {
            u.setForceLandingPage(c.landingPage);
            u.setIgnoreFilenamePreference(true);
        }));
        ASSERT_TRUE(m_results[index].success) << alertsText().toStdString();
        const auto all = payloads();
        ASSERT_EQ(all.size(), size_t(index + 1));
        const Dict& payload = all.back();
        const QString stem = QFileInfo(c.file).completeBaseName();
        const QString encodedStem = QString::fromLatin1(QUrl::toPercentEncoding(stem));
        const QString encodedFile = QString::fromLatin1(QUrl::toPercentEncoding(c.file));
        EXPECT_EQ(payload.value("uploadType").toString(), QStringLiteral("azure"));
        if (c.landingPage) {
            const QString link = base() + QLatin1Char('/') + encodedStem;
            EXPECT_EQ(m_results[index].link.toStdString(), link.toStdString());
            EXPECT_EQ(payload.value("directUrl").toString(), link + QLatin1Char('/') + encodedFile);
            EXPECT_EQ(payload.value("uploadedTo").toString(), c.file);
            EXPECT_EQ(payload.value("landingPageFolder").toString(), stem);
            const auto [page, pageType] = blob(stem);
            EXPECT_EQ(pageType, QStringLiteral("text/html"));
            EXPECT_TRUE(page.contains((QStringLiteral("/devstoreaccount1/shots/") + encodedStem +
                                       QLatin1Char('/') + encodedFile)
                                          .toUtf8()))
                << page.left(300).toStdString();
            const auto [bytes, type] = blob(stem + QLatin1Char('/') + c.file);
            EXPECT_EQ(bytes, content);
            EXPECT_EQ(type, c.type);
        } else {
            const QString link = base() + QLatin1Char('/') + encodedFile;
            EXPECT_EQ(m_results[index].link, link);
            EXPECT_EQ(payload.value("directUrl").toString(), link);
            EXPECT_EQ(payload.value("uploadedTo").toString().toStdString(), c.file.toStdString());
            EXPECT_FALSE(payload.contains("landingPageFolder"));
            const auto [bytes, type] = blob(c.file);
            EXPECT_EQ(bytes.size(), content.size());
            EXPECT_EQ(bytes, content);
            EXPECT_EQ(type, c.type);
            EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(stagingFolder() + c.file); }, 10000))
                << "staging copy removed";
        }
        EXPECT_EQ(m_clipboard->text(), m_results[index].link);
        ++index;
    }
    EXPECT_TRUE(m_alerts->texts.isEmpty()) << alertsText().toStdString();
    EXPECT_FALSE(icons().contains(QStringLiteral("menu-error")));
}

TEST_F(AzureUpload, APlainUploadIsStoredUnderTheLandingPageFormOfItsName) {
    // The template renames the stored file (N); the blob and its link take the landing-page
    // form of the original name (F), with the extension.
    const QString key = connection();
    UserDefaults::standard().setString(QStringLiteral("filenameConfig[%1]").arg(key),
                                       QStringLiteral("renamed-%filename%"));
    const QByteArray content = sample(4000);
    ASSERT_TRUE(uploadOnce(file(QStringLiteral("Quarterly Report.txt"), content), key));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    const Dict payload = payloads().at(0);
    const QString stored = payload.value("uploadedTo").toString();
    EXPECT_TRUE(stored.endsWith(QStringLiteral(".txt"))) << stored.toStdString();
    EXPECT_EQ(blob(stored).first, content);
}

TEST_F(AzureUpload, AnEncryptedUploadLinksThePageWithItsKeyAndKeepsTheKeyOffTheStore) {
    SecureDefaults::standard().setBool(QStringLiteral("copyBeforeComplete"), true);
    const QByteArray content = sample(30000);
    ASSERT_TRUE(
        uploadOnce(file(QStringLiteral("secret.pdf"), content), connection(), [](VXSSHUpload& u) {
            u.setForceEncryption(true);
            u.setIgnoreFilenamePreference(true);
        }));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    const QString link = m_results[0].link;
    ASSERT_TRUE(link.startsWith(base() + QStringLiteral("/secret#dec="))) << link.toStdString();
    const QString decryptionKey = link.section(QStringLiteral("#dec="), 1);
    const Dict payload = payloads().at(0);
    EXPECT_EQ(payload.value("url").toString(), link);
    EXPECT_EQ(payload.value("directUrl").toString(),
              base() + QStringLiteral("/secret/secret.pdf.enc"));
    const auto [page, pageType] = blob(QStringLiteral("secret"));
    EXPECT_EQ(pageType, QStringLiteral("text/html"));
    EXPECT_FALSE(page.contains(decryptionKey.toUtf8()));
    const QByteArray stored = blob(QStringLiteral("secret/secret.pdf.enc")).first;
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_NE(stored, content);
    ASSERT_TRUE(waitUntil([&] { return !m_notifications->titles().isEmpty(); }, 5000));
    EXPECT_EQ(m_notifications->titles().value(0), QStringLiteral("URL copied to clipboard"));
    EXPECT_EQ(m_clipboard->text(), link);
}

TEST_F(AzureUpload, FailuresEndInTheAzureAlertWithNothingRecorded) {
    const QString otherKey = QString::fromLatin1(QByteArray(64, 'k').toBase64());
    const QString forged = AzureSharedKey::containerSas(
        m_peer.accountName(), QByteArray::fromBase64(otherKey.toLatin1()), kContainer,
        QStringLiteral("racwdl"), QDateTime::currentDateTimeUtc().addSecs(3600));
    struct Case {
        const char* name;
        Dict fields;
        QString token;
        QString textStart;
    };
    const Case cases[] = {
        {"signature made with another key", {}, forged, azuretexts::connectFailed()},
        {"no such container",
         {{QStringLiteral("azure_container"), QStringLiteral("missing")}},
         sas(QStringLiteral("racwdl"), QStringLiteral("missing")),
         azuretexts::connectFailed()},
        {"token without the right to write", {}, sas(QStringLiteral("rl")), QString()},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString local = file(QStringLiteral("f%1.bin").arg(index), sample(5000));
        ASSERT_TRUE(uploadOnce(local, connection(c.fields, c.token)));
        EXPECT_FALSE(m_results[index].success);
        EXPECT_EQ(m_reports[index], 1);
        ASSERT_EQ(m_alerts->titles.size(), index + 1);
        EXPECT_EQ(m_alerts->titles.back(), azuretexts::alertTitle());
        EXPECT_FALSE(m_alerts->texts.back().isEmpty());
        if (!c.textStart.isEmpty()) {
            EXPECT_TRUE(m_alerts->texts.back().startsWith(c.textStart))
                << m_alerts->texts.back().toStdString();
        }
        EXPECT_FALSE(m_alerts->texts.back().contains(QStringLiteral("sig=")));
        ++index;
    }
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(icons().contains(QStringLiteral("menu-error")));
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("isUploading")));
}

TEST_F(AzureUpload, ADomainReplacesTheAccountEndpoint) {
    // The domain form "scheme://domain/container": here the emulator's host and account path.
    const QString domain =
        QStringLiteral("127.0.0.1:%1/%2").arg(m_peer.port()).arg(m_peer.accountName());
    const QByteArray content = sample(2048);
    ASSERT_TRUE(uploadOnce(file(QStringLiteral("via-domain.bin"), content),
                           connection({{QStringLiteral("azure_domain"), domain},
                                       {QStringLiteral("azure_ssl"), false}}),
                           [](VXSSHUpload& u) { u.setIgnoreFilenamePreference(true); }));
    ASSERT_TRUE(m_results[0].success) << alertsText().toStdString();
    EXPECT_EQ(m_results[0].link, QStringLiteral("http://%1/shots/via-domain.bin").arg(domain));
    EXPECT_EQ(blob(QStringLiteral("via-domain.bin")).first, content);
}

} // namespace

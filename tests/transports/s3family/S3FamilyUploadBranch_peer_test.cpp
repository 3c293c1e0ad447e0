// Uploads through the S3-family branch to s3rver on loopback (signatures checked as the real
// service does): what lands, with which headers, what reaches the end of the upload, and links
// that open.
#include "PublishedPage.h"
#include "S3FamilyFixture.h"
#include "TestEnvironment.h"
#include "fakes/FakeTezloShortener.h"
#include "links/ShortenerSettings.h"
#include "peers/S3Peer.h"
#include "platform/MemoryClipboard.h"
#include "store/services/Halvor.h"
#include "transports/QtPrinters.h"

#include <QDate>
#include <QRegularExpression>

using namespace sv;
using namespace sv::test;

namespace {

class S3FamilyPeer : public S3FamilyFixture {
protected:
    void startPeer(S3Peer::Options options = {}) {
        m_peer = std::make_unique<S3Peer>(std::move(options));
        const Status started = m_peer->start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    }

    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_peer->port()); }

    // A connection of a type whose server value names the peer, path style, plain http.
    QString peerConnection(const QString& type, Dict extra = {}) {
        Dict fields{{QStringLiteral("s3_bucket"), m_peer->bucket()},
                    {QStringLiteral("customs3_server"), hostPort()},
                    {QStringLiteral("customs3_region"), m_peer->region()},
                    {QStringLiteral("s3_region"), hostPort()},
                    {QStringLiteral("s3_pathStyle"), true},
                    {QStringLiteral("s3_ssl"), false}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return connection(type, fields, m_peer->accessKey(), m_peer->secretKey());
    }

    // How many answered requests the peer logged whose target contains `text`.
    int logged(const QByteArray& text) const {
        return int(readFile(m_peer->logPath()).count(text));
    }

    // The bytes s3rver stored for `key`, once it has flushed `size` of them (it answers before
    // its file is complete, and it cuts long downloads short).
    QByteArray stored(const QString& key, qint64 size) const {
        const QString path = m_peer->storedObjectPath(key);
        // Generous: on a busy machine the peer's file of a large object can be slow to fill.
        waitUntil([&] { return QFileInfo(path).size() >= size; }, 180000);
        return readFile(path);
    }

    std::unique_ptr<S3Peer> m_peer;
};

QByteArray pattern(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919 + i / 4096) & 0xff);
    return bytes;
}

} // namespace

TEST_F(S3FamilyPeer, PlainUploadLandsWithItsHeadersAndEndsOnce) {
    startPeer();
    const QString key =
        peerConnection(QStringLiteral("customs3"),
                       {{QStringLiteral("s3_bucket"), m_peer->bucket() + "/shots/%year%"}});
    const QByteArray text = "plain text, \xC3\xA9t\xC3\xA9\n";
    ASSERT_TRUE(finishOne(file(QStringLiteral("notes.txt"), text), key));

    const QString objectKey = QStringLiteral("shots/%1/notes.txt").arg(QDate::currentDate().year());
    ASSERT_EQ(m_reports[0], 1);
    ASSERT_TRUE(m_results[0].success) << m_textAlerts->shown().size();
    EXPECT_EQ(m_results[0].link, m_peer->objectUrl(objectKey));
    EXPECT_TRUE(m_textAlerts->shown().empty());

    const HttpResponse got = fetch(m_results[0].link);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, text);
    EXPECT_EQ(got.headers.valueOr("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(got.headers.valueOr("Cache-Control"), "max-age=31536000");

    const auto ends = payloads();
    ASSERT_EQ(ends.size(), 1u);
    const Dict& p = ends[0];
    EXPECT_EQ(p.value(QStringLiteral("url")).toString(), m_results[0].link);
    EXPECT_EQ(p.value(QStringLiteral("directUrl")).toString(), m_results[0].link);
    EXPECT_EQ(p.value(QStringLiteral("uploadedTo")).toString(), objectKey);
    EXPECT_EQ(p.value(QStringLiteral("uploadType")).toString(), QStringLiteral("customs3"));
    EXPECT_EQ(p.value(QStringLiteral("s3_bucket")).toString(), m_peer->bucket());
    EXPECT_EQ(p.value(QStringLiteral("connection")).toString(), key);
    EXPECT_FALSE(p.contains(QStringLiteral("landingPageFolder")));
    EXPECT_FALSE(p.contains(QStringLiteral("s3_presigned")));
    EXPECT_FALSE(p.contains(QStringLiteral("s3_endpoint")));
    // The temporary copy is gone; progress reached 100.
    EXPECT_FALSE(QFileInfo::exists(stagedFile(QStringLiteral("notes.txt"))));
    ASSERT_FALSE(percentages().empty());
    EXPECT_EQ(percentages().back(), 100);
}

TEST_F(S3FamilyPeer, MultipartUploadLandsByteIdenticalAndReportsTheWholeFile) {
    startPeer();
    const QString key = peerConnection(QStringLiteral("s3"));
    const QByteArray bytes = pattern(60'000'001);
    ASSERT_TRUE(finishOne(file(QStringLiteral("big.bin"), bytes), key));
    ASSERT_TRUE(m_results[0].success);
    EXPECT_EQ(m_results[0].link, m_peer->objectUrl(QStringLiteral("big.bin")));
    EXPECT_TRUE(stored(QStringLiteral("big.bin"), bytes.size()) == bytes);
    EXPECT_EQ(fetch(m_results[0].link).status, 200);
    EXPECT_EQ(logged("big.bin?partNumber="), 3) << m_peer->logTail().toStdString();
    EXPECT_EQ(payloads().size(), 1u);

    // Percentages count all parts against the whole file: they never fall back.
    const auto seen = percentages();
    ASSERT_GE(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1], seen[i]) << "at report " << i;
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](qint64 p) { return p > 50 && p < 100; }));
}

TEST_F(S3FamilyPeer, MultipartSwitchSendsALargeFileInOneRequest) {
    startPeer();
    const QString key =
        peerConnection(QStringLiteral("minio"), {{QStringLiteral("s3_multipart"), true}});
    const QByteArray bytes = pattern(50'500'000);
    ASSERT_TRUE(finishOne(file(QStringLiteral("single.bin"), bytes), key));
    ASSERT_TRUE(m_results[0].success);
    EXPECT_TRUE(stored(QStringLiteral("single.bin"), bytes.size()) == bytes);
    EXPECT_EQ(logged("single.bin?uploads"), 0) << m_peer->logTail().toStdString();
    EXPECT_EQ(logged("single.bin?partNumber="), 0);
}

TEST_F(S3FamilyPeer, LandingPageUploadsStorePageAndFilePerType) {
    startPeer();
    const struct {
        const char* type;
        const char* pageKey;
        const char* fileKey;
    } cases[] = {
        {"customs3", "report", "report/report.pdf"},
        {"minio", "report.html", "report/report.pdf"},
    };
    const QByteArray pdf = "%PDF-1.4 not really a pdf\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QString type = QString::fromLatin1(c.type);
        const QString key = peerConnection(type);
        ConnectionDefaults::standard().setSecretBool(true, uploadkeys::landingPage, key);
        const size_t index = m_results.size();
        ASSERT_TRUE(finishOne(file(type + QStringLiteral("/report.pdf"), pdf), key));
        ASSERT_TRUE(m_results[index].success);

        const QString pageUrl = m_peer->objectUrl(QString::fromLatin1(c.pageKey));
        const QString fileUrl = m_peer->objectUrl(QString::fromLatin1(c.fileKey));
        EXPECT_EQ(m_results[index].link, pageUrl);
        const HttpResponse page = fetch(pageUrl);
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.headers.valueOr("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(page.headers.valueOr("Cache-Control"), "max-age=31536000");
        EXPECT_TRUE(page.body.contains("/sv-bucket/report/report.pdf"))
            << page.body.left(2000).toStdString();
        const HttpResponse sent = fetch(fileUrl);
        EXPECT_EQ(sent.status, 200);
        EXPECT_EQ(sent.body, pdf);
        EXPECT_EQ(sent.headers.valueOr("Content-Type"), "application/pdf");

        const auto ends = payloads();
        ASSERT_EQ(ends.size(), index + 1);
        const Dict& p = ends.back();
        EXPECT_EQ(p.value(QStringLiteral("url")).toString(), pageUrl);
        EXPECT_EQ(p.value(QStringLiteral("directUrl")).toString(), fileUrl);
        EXPECT_EQ(p.value(QStringLiteral("landingPageFolder")).toString(),
                  QString::fromLatin1(c.pageKey));
        EXPECT_EQ(p.value(QStringLiteral("uploadedTo")).toString(), QString::fromLatin1(c.fileKey));
        EXPECT_FALSE(p.contains(QStringLiteral("s3_bucket")));
        // The staging folder is removed at the end.
        EXPECT_FALSE(QFileInfo::exists(stagedFile(QStringLiteral("report"))));
    }
}

TEST_F(S3FamilyPeer, EncryptedUploadSendsCiphertextBesideItsPageAndKeepsTheKeyInTheLink) {
    startPeer();
    const struct {
        const char* type;
        const char* pageKey;
    } cases[] = {{"s3", "secret"}, {"minio", "secret.html"}};
    const QByteArray plain = "the secret\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QString key = peerConnection(QString::fromLatin1(c.type));
        ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
        const size_t index = m_results.size();
        ASSERT_TRUE(finishOne(
            file(QString::fromLatin1(c.type) + QStringLiteral("/secret.txt"), plain), key));
        ASSERT_TRUE(m_results[index].success);
        const QString link = m_results[index].link;
        const QString pageUrl = m_peer->objectUrl(QString::fromLatin1(c.pageKey));
        ASSERT_TRUE(link.startsWith(pageUrl + QStringLiteral("#dec="))) << link.toStdString();
        EXPECT_EQ(link.count(QStringLiteral("#dec=")), 1);
        const QString secret = link.section(QStringLiteral("#dec="), 1);
        EXPECT_EQ(filesHolding(m_peer->storageFolder(), secret.toUtf8()), QStringList())
            << "the key is only in the link";

        const QString fileUrl = m_peer->objectUrl(QStringLiteral("secret/secret.txt.enc"));
        EXPECT_EQ(payloads().at(index).value(QStringLiteral("directUrl")).toString(), fileUrl);
        const HttpResponse page = fetch(pageUrl);
        EXPECT_EQ(page.status, 200);
        EXPECT_FALSE(page.body.contains(secret.toUtf8()));
        // The page's download button leads to the ciphertext, which the key decrypts.
        EXPECT_EQ(downloadLink(page.body), fileUrl);
        const HttpResponse sent = fetch(downloadLink(page.body));
        EXPECT_EQ(sent.status, 200);
        EXPECT_FALSE(sent.body.contains("the secret"));
        const QString served = writeFile(QStringLiteral("served.enc"), sent.body);
        const QString decrypted = home() + QStringLiteral("/decrypted.txt");
        ASSERT_TRUE(Halvor::decryptFileAtPath(served, decrypted, secret));
        EXPECT_EQ(readFile(decrypted), plain);
    }
}

TEST_F(S3FamilyPeer, PresignedLinkOpensAndATamperedSignatureIsRefused) {
    S3Peer::Options options;
    options.anonymousReads = false;
    startPeer(options);
    // Default shortener settings: a read grant is never sent to a shortener.
    FakeTezloShortener shortener(QString::fromLatin1(shortener::kTezloSigningConstant.fallback));
    ASSERT_TRUE(shortener.start());
    shortener.install();
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    const QString key =
        peerConnection(QStringLiteral("minio"), {{QStringLiteral("s3_presigned"), true},
                                                 {QStringLiteral("s3_acl"), true},
                                                 {QStringLiteral("s3_alias"), "cdn.example.com"}});
    const QByteArray bytes = pattern(4096);
    ASSERT_TRUE(finishOne(file(QStringLiteral("private.bin"), bytes), key));
    ASSERT_TRUE(m_results[0].success);
    const QString link = m_results[0].link;
    // The alias does not apply to presigned links.
    ASSERT_TRUE(
        link.startsWith(m_peer->objectUrl(QStringLiteral("private.bin")) + QLatin1Char('?')))
        << link.toStdString();
    EXPECT_TRUE(link.contains(QStringLiteral("X-Amz-Expires=604800")));

    const HttpResponse opened = fetch(link);
    EXPECT_EQ(opened.status, 200);
    EXPECT_TRUE(opened.body == bytes);

    static const QRegularExpression signature(QStringLiteral("X-Amz-Signature=([0-9a-f]{64})$"));
    const auto match = signature.match(link);
    ASSERT_TRUE(match.hasMatch());
    QString tampered = link;
    const qsizetype at = match.capturedStart(1) + 10;
    tampered[at] = tampered[at] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(fetch(tampered).status, 403);
    EXPECT_EQ(fetch(m_peer->objectUrl(QStringLiteral("private.bin"))).status, 403);

    const Dict p = payloads().at(0);
    EXPECT_EQ(p.value(QStringLiteral("url")).toString(), link);
    EXPECT_EQ(p.value(QStringLiteral("directUrl")).toString(), link);
    EXPECT_TRUE(p.value(QStringLiteral("s3_presigned")).toBool());
    EXPECT_EQ(p.value(QStringLiteral("s3_endpoint")).toString(), hostPort());
    EXPECT_EQ(p.value(QStringLiteral("s3_bucket")).toString(), m_peer->bucket());

    dispatch::waitForGlobalQueues();
    waitUntil([&] { return clipboard->text() == link; }, 15000);
    EXPECT_EQ(clipboard->text(), link);
    EXPECT_EQ(shortener.server().requestCount(), 0);
    Clipboard::setShared(nullptr);
    UserDefaults::standard().remove(QStringLiteral("tezloShortenerEndpoint"));
}

TEST_F(S3FamilyPeer, AbortedMultipartUploadIsNeitherRecordedNorCompleted) {
    startPeer();
    const QString key = peerConnection(QStringLiteral("customs3"));
    const QString path = file(QStringLiteral("aborted.bin"), pattern(80'000'000));
    start(path, key);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto seen = percentages();
            return !seen.empty() && seen.back() >= 5;
        },
        60000));
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    ASSERT_TRUE(waitForReports(1, 60000));
    EXPECT_FALSE(m_results[0].success);
    dispatch::waitForGlobalQueues();
    settle();
    EXPECT_EQ(m_reports[0], 1);
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(m_textAlerts->shown().empty());
    EXPECT_EQ(fetch(m_peer->objectUrl(QStringLiteral("aborted.bin"))).status, 404);
    EXPECT_FALSE(QFileInfo::exists(m_peer->storedObjectPath(QStringLiteral("aborted.bin"))));
}

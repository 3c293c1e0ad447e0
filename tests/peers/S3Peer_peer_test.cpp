// s3rver on loopback with the request checks of s3-peer.js: uploads and reads with curl's
// Signature Version 4, presigned URLs, and the requests the real service would refuse.
#include "PeerSupport.h"
#include "S3Peer.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

const QByteArray kEmptyHash = QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex();

struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray raw; // curl's whole output, for failure messages
};

struct Signing {
    QString region = QStringLiteral("us-east-1");
    QString accessKey = QStringLiteral("S3RVER");
    QString secretKey = QStringLiteral("S3RVER");
};

// One request with curl; signed unless `signing` is empty. `payloadHash` goes into
// x-amz-content-sha256 (curl 7.88 does not add it by itself).
Reply request(const QStringList& arguments, const std::optional<Signing>& signing,
              const QByteArray& payloadHash = kEmptyHash) {
    static int replies = 0;
    const QString bodyFile = writeFile(QStringLiteral("reply-%1").arg(++replies), {});
    QStringList all{QStringLiteral("--silent"),    QStringLiteral("--show-error"),
                    QStringLiteral("--max-time"),  QStringLiteral("30"),
                    QStringLiteral("--output"),    bodyFile,
                    QStringLiteral("--write-out"), QStringLiteral("%{http_code}")};
    if (signing)
        all << QStringLiteral("--aws-sigv4") << QStringLiteral("aws:amz:%1:s3").arg(signing->region)
            << QStringLiteral("--user")
            << signing->accessKey + QLatin1Char(':') + signing->secretKey << QStringLiteral("-H")
            << QStringLiteral("x-amz-content-sha256: ") + QString::fromLatin1(payloadHash);
    const ToolRun r = runTool(QStringLiteral("curl"), all + arguments);
    Reply reply;
    reply.raw = r.out;
    reply.status = r.exitCode == 0 ? r.out.right(3).toInt() : -1;
    reply.body = readFile(bodyFile);
    return reply;
}

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::string explain(const Reply& r, const S3Peer& peer) {
    return (QStringLiteral("HTTP %1\n").arg(r.status) + QString::fromUtf8(r.body) +
            QStringLiteral("\n") + QString::fromUtf8(r.raw) +
            QStringLiteral("\n--- peer log ---\n") + peer.logTail())
        .toStdString();
}

class S3PeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status s = m_peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    }
    // Uploads `content` to `key` with a correct signature and payload hash.
    Reply put(const QString& key, const QByteArray& content) {
        const QString local = writeFile(QStringLiteral("upload.bin"), content);
        return request({QStringLiteral("-T"), local, m_peer.objectUrl(key)}, Signing(),
                       sha256Hex(content));
    }
    S3Peer m_peer;
};

TEST_F(S3PeerTest, ASignedUploadLandsAndCanBeFetched) {
    QByteArray content;
    for (int i = 0; i < 200000; ++i)
        content += char(i * 7 % 256);
    const QString key = QStringLiteral("folder/name with spaces+plus (1).bin");
    const Reply stored = put(key, content);
    ASSERT_EQ(stored.status, 200) << explain(stored, m_peer);
    EXPECT_EQ(readFile(m_peer.storedObjectPath(key)), content);

    const Reply signedRead = request({m_peer.objectUrl(key)}, Signing());
    EXPECT_EQ(signedRead.status, 200) << explain(signedRead, m_peer);
    EXPECT_EQ(signedRead.body, content);
    const Reply anonymousRead = request({m_peer.objectUrl(key)}, std::nullopt);
    EXPECT_EQ(anonymousRead.status, 200) << explain(anonymousRead, m_peer);
    EXPECT_EQ(anonymousRead.body, content);

    const Reply listing = request({m_peer.endpoint() + QLatin1Char('/') + m_peer.bucket() +
                                   QStringLiteral("?list-type=2&prefix=folder%2F")},
                                  Signing());
    EXPECT_EQ(listing.status, 200) << explain(listing, m_peer);
    EXPECT_TRUE(listing.body.contains("<Key>folder/name with spaces+plus (1).bin</Key>"))
        << listing.body.toStdString();
}

TEST_F(S3PeerTest, RequestsTheRealServiceRefusesAreRefused) {
    const QByteArray content = "must not be stored\n";
    const QString local = writeFile(QStringLiteral("refused.txt"), content);
    Signing wrongSecret;
    wrongSecret.secretKey = QStringLiteral("not the secret");
    Signing wrongRegion;
    wrongRegion.region = QStringLiteral("eu-west-1");
    Signing unknownKey;
    unknownKey.accessKey = QStringLiteral("AKIDEXAMPLE");
    struct Case {
        const char* what;
        std::optional<Signing> signing;
        QByteArray payloadHash;
        int status;
        QByteArray code;
    };
    const Case cases[] = {
        {"wrong secret", wrongSecret, sha256Hex(content), 403, "SignatureDoesNotMatch"},
        {"wrong region", wrongRegion, sha256Hex(content), 400, "AuthorizationHeaderMalformed"},
        {"unknown access key", unknownKey, sha256Hex(content), 403, "InvalidAccessKeyId"},
        {"payload hash of other bytes", Signing(), kEmptyHash, 400, "XAmzContentSHA256Mismatch"},
        {"streaming payload", Signing(), "STREAMING-AWS4-HMAC-SHA256-PAYLOAD", 501,
         "NotImplemented"},
        {"not signed", std::nullopt, {}, 403, "AccessDenied"},
    };
    for (const Case& c : cases) {
        const Reply r =
            request({QStringLiteral("-T"), local, m_peer.objectUrl(QStringLiteral("refused.txt"))},
                    c.signing, c.payloadHash);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << explain(r, m_peer);
        EXPECT_TRUE(r.body.contains("<Code>" + c.code + "</Code>"))
            << c.what << ": " << r.body.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(m_peer.storedObjectPath(QStringLiteral("refused.txt"))));

    // A mismatch shows the canonical request the server expected, as the real service does.
    const Reply mismatch = request({m_peer.objectUrl(QStringLiteral("refused.txt"))}, wrongSecret);
    EXPECT_TRUE(mismatch.body.contains("<CanonicalRequest>GET\n/sv-bucket/refused.txt\n"))
        << mismatch.body.toStdString();
}

TEST_F(S3PeerTest, PresignedUrlsAreVerified) {
    ASSERT_EQ(put(QStringLiteral("shared.txt"), "shared\n").status, 200);
    // A presigned GET made by the AWS SDK's signer.
    const auto presign = [&](const QString& secret, int expires) {
        const QString script = QStringLiteral(R"(
const [modules, port, path, secret, expires] = process.argv.slice(1);
const { SignatureV4 } = require(modules + '/@smithy/signature-v4');
const { Sha256 } = require(modules + '/@aws-crypto/sha256-js');
// As the S3 request presigner does: presigned URLs carry no payload hash.
const unsigned = 'UNSIGNED-PAYLOAD';
new SignatureV4({ credentials: { accessKeyId: 'S3RVER', secretAccessKey: secret },
                  region: 'us-east-1', service: 's3', sha256: Sha256, uriEscapePath: false })
  .presign({ method: 'GET', protocol: 'http:', hostname: '127.0.0.1', port: Number(port), path,
             query: {}, headers: { host: '127.0.0.1:' + port, 'x-amz-content-sha256': unsigned } },
           { expiresIn: Number(expires), signingDate: new Date(Date.now() - 10000),
             unhoistableHeaders: new Set(['x-amz-content-sha256']),
             unsignableHeaders: new Set(['x-amz-content-sha256']) })
  .then(r => console.log('http://127.0.0.1:' + port + path + '?' +
        new URLSearchParams(r.query).toString()));
)");
        const ToolRun r = runTool(
            QStringLiteral("node"),
            {QStringLiteral("-e"), script, peersSourceFolder() + QStringLiteral("/node_modules"),
             QString::number(m_peer.port()), QStringLiteral("/sv-bucket/shared.txt"), secret,
             QString::number(expires)});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        return QString::fromUtf8(r.out.trimmed());
    };
    const Reply good = request({presign(QStringLiteral("S3RVER"), 300)}, std::nullopt);
    EXPECT_EQ(good.status, 200) << explain(good, m_peer);
    EXPECT_EQ(good.body, "shared\n");
    const Reply forged = request({presign(QStringLiteral("forged"), 300)}, std::nullopt);
    EXPECT_EQ(forged.status, 403) << explain(forged, m_peer);
    const Reply expired = request({presign(QStringLiteral("S3RVER"), 1)}, std::nullopt);
    EXPECT_EQ(expired.status, 403) << explain(expired, m_peer);
    EXPECT_TRUE(expired.body.contains("expired")) << expired.body.toStdString();
}

TEST(S3Peer, ConfiguredBucketsRegionAndPrivateReads) {
    S3Peer::Options options;
    options.buckets = {QStringLiteral("first-bucket"), QStringLiteral("second.bucket")};
    options.region = QStringLiteral("eu-central-1");
    options.anonymousReads = false;
    S3Peer peer(options);
    Status s = peer.start();
    ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    Signing signing;
    signing.region = QStringLiteral("eu-central-1");
    const QByteArray content = "in the second bucket\n";
    const QString local = writeFile(QStringLiteral("second.txt"), content);
    const QString url = peer.objectUrl(QStringLiteral("k.txt"), QStringLiteral("second.bucket"));
    const Reply stored = request({QStringLiteral("-T"), local, url}, signing, sha256Hex(content));
    EXPECT_EQ(stored.status, 200) << explain(stored, peer);
    EXPECT_EQ(
        readFile(peer.storedObjectPath(QStringLiteral("k.txt"), QStringLiteral("second.bucket"))),
        content);
    EXPECT_EQ(request({url}, signing).body, content);
    EXPECT_EQ(request({url}, std::nullopt).status, 403) << "reads need a signature here";
    const Reply noBucket =
        request({peer.objectUrl(QStringLiteral("k.txt"), QStringLiteral("other"))}, signing);
    EXPECT_EQ(noBucket.status, 404) << explain(noBucket, peer);
    EXPECT_TRUE(noBucket.body.contains("NoSuchBucket"));
}

TEST(S3Peer, StopsCleanly) {
    qint64 pid = 0;
    quint16 port = 0;
    QString folder;
    {
        S3Peer peer;
        Status s = peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        pid = peer.pid();
        port = peer.port();
        folder = peer.folder();
        EXPECT_TRUE(peer.endpoint().startsWith(QStringLiteral("http://127.0.0.1:")));
    }
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_FALSE(loopbackPortAnswers(port, 500));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

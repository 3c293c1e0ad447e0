// The transfer manager against s3rver (s3-peer.js checks every Signature V4 with the AWS SDK's
// own signer and the payload digests): what lands is the file, byte for byte, with the headers
// given; errors carry the store's status and code; a cancel leaves no object.
#include "S3ManagerTestSupport.h"
#include "TestEnvironment.h"
#include "peers/S3Peer.h"
#include "platform/HttpClient.h"
#include "platform/HttpError.h"
#include "transports/s3/OstrelS3Manager.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

class OstrelS3ManagerPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status s = m_peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    }

    std::unique_ptr<OstrelS3Manager> manager(bool v2 = false) const {
        auto m = std::make_unique<OstrelS3Manager>(m_peer.accessKey(), m_peer.secretKey());
        OstrelS3RequestSerializer& s = m->requestSerializer();
        s.setRegion(QStringLiteral("%1:%2").arg(m_peer.host()).arg(m_peer.port()));
        s.setUseSSL(false);
        s.setUseNoSubdomain(true);
        s.setUseV2Signature(v2);
        s.setBucket(m_peer.bucket());
        s.setValue(QStringLiteral("image/png"), QStringLiteral("Content-Type"));
        s.setValue(QStringLiteral("public-read"), QStringLiteral("x-amz-acl"));
        s.setValue(QStringLiteral("max-age=31536000"), QStringLiteral("Cache-Control"));
        return m;
    }

    QString file(qint64 size, quint32 seed = 5) {
        m_content = patternBytes(size, seed);
        return writeFile(QStringLiteral("peer-upload-%1.bin").arg(seed), m_content);
    }

    void put(OstrelS3Manager& m, const QString& path, const QString& key, S3OutcomeRecorder& r,
             const S3Headers& parameters = {}) {
        m.putObject(path, key, parameters, r.progress(), r.success(), r.failure());
        ASSERT_TRUE(r.wait(120000)) << "no outcome";
        EXPECT_EQ(r.outcomes(), 1);
    }

    // The object as an anonymous reader sees it (the peer lets anyone read).
    HttpResponse fetch(const QString& key) const {
        auto response = HttpClient().perform(HttpRequest("GET", m_peer.objectUrl(key)));
        EXPECT_TRUE(response.ok()) << (response ? "" : response.error().message.toStdString());
        return response ? *response : HttpResponse{};
    }

    // s3rver may answer before the object's last bytes reached its file (it joins the parts of
    // a multipart upload after answering, slowly on a busy machine), so the file is given time
    // to grow to its size before it is compared.
    void expectStored(const QString& key) const {
        const QString path = m_peer.storedObjectPath(key);
        waitUntil([&] { return QFileInfo(path).size() >= m_content.size(); }, 60000);
        QFile stored(path);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << m_peer.logTail().toStdString();
        const QByteArray bytes = stored.readAll();
        EXPECT_EQ(bytes.size(), m_content.size());
        EXPECT_TRUE(bytes == m_content) << "the stored object differs from the file";
    }

    S3Peer m_peer;
    QByteArray m_content;
};

TEST_F(OstrelS3ManagerPeerTest, SingleRequestLandsWithItsHeaders) {
    const QString path = file(3 * kMiB + 11);
    auto m = manager();
    S3OutcomeRecorder r;
    put(*m, path, QStringLiteral("shots/one.png"), r, {{"x-amz-meta-origin", "peer test"}});
    ASSERT_TRUE(r.response()) << r.describe() << m_peer.logTail().toStdString();
    expectStored(QStringLiteral("shots/one.png"));

    const HttpResponse object = fetch(QStringLiteral("shots/one.png"));
    EXPECT_EQ(object.status, 200);
    EXPECT_EQ(object.headers.valueOr("Content-Type"), "image/png");
    EXPECT_EQ(object.headers.valueOr("Cache-Control"), "max-age=31536000");
    EXPECT_EQ(object.headers.valueOr("x-amz-meta-origin"), "peer test");
    EXPECT_TRUE(object.body == m_content);
}

TEST_F(OstrelS3ManagerPeerTest, MultipartWithSmallPartsLandsByteIdentical) {
    const QString path = file(12 * kMiB + 7); // parts of 5, 5 and 2 MiB + 7 bytes
    auto m = manager();
    m->setMultipartThreshold(5 * kMiB);
    m->setPartSize(5 * kMiB);
    S3OutcomeRecorder r;
    put(*m, path, QStringLiteral("big/parts.bin"), r);
    ASSERT_TRUE(r.response()) << r.describe() << m_peer.logTail().toStdString();
    EXPECT_TRUE(r.response()->body.contains("CompleteMultipartUploadResult"));
    expectStored(QStringLiteral("big/parts.bin"));
    EXPECT_TRUE(m->multipartUploads().isEmpty());
    // Headers of the start apply to the finished object.
    EXPECT_EQ(fetch(QStringLiteral("big/parts.bin")).headers.valueOr("Content-Type"), "image/png");
}

TEST_F(OstrelS3ManagerPeerTest, FileJustAboveTheLimitGoesInThreeDefaultParts) {
    const QString path = file(50'000'001);
    auto m = manager();
    S3OutcomeRecorder r;
    put(*m, path, QStringLiteral("limit.bin"), r);
    ASSERT_TRUE(r.response()) << r.describe() << m_peer.logTail().toStdString();
    expectStored(QStringLiteral("limit.bin"));
    const QString log = m_peer.logTail(400);
    EXPECT_EQ(log.count(QStringLiteral("partNumber=")), 3) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("partNumber=3"))) << log.toStdString();
}

TEST_F(OstrelS3ManagerPeerTest, AwkwardKeysAreSignedAsTheyTravel) {
    const QString path = file(1000);
    const QString key = QStringLiteral("dir/ä b+c%41 (1).txt");
    auto m = manager();
    S3OutcomeRecorder r;
    put(*m, path, key, r);
    ASSERT_TRUE(r.response()) << r.describe() << m_peer.logTail().toStdString();
    expectStored(key);
}

TEST_F(OstrelS3ManagerPeerTest, CancelMidwayLeavesNoObjectAndNeverCompletes) {
    const QString path = file(16 * kMiB);
    auto m = manager();
    m->setMultipartThreshold(5 * kMiB);
    m->setPartSize(5 * kMiB);
    S3OutcomeRecorder r(7 * kMiB); // the user aborts during part 2
    put(*m, path, QStringLiteral("cancelled.bin"), r);
    ASSERT_TRUE(r.failureResult()) << r.describe();
    EXPECT_TRUE(r.failureResult()->cancelled);
    EXPECT_FALSE(QFile::exists(m_peer.storedObjectPath(QStringLiteral("cancelled.bin"))));
    EXPECT_EQ(fetch(QStringLiteral("cancelled.bin")).status, 404);

    const QString log = m_peer.logTail(400);
    EXPECT_FALSE(log.contains(QStringLiteral("partNumber=4"))) << log.toStdString();
    // The abort was asked for: s3rver does not implement it (405) and keeps the parts, so the
    // upload stays listed as not aborted. A completion would have stored the object.
    EXPECT_TRUE(log.contains(QStringLiteral("cancelled.bin?uploadId=")) &&
                log.contains(QStringLiteral(" 405 ")))
        << log.toStdString();
    EXPECT_EQ(m->multipartUploads().size(), 1);
}

TEST_F(OstrelS3ManagerPeerTest, StoreErrorsCarryStatusAndCode) {
    struct Case {
        const char* name;
        std::function<void(OstrelS3RequestSerializer&)> change;
        int status;
        QString code;
    };
    const Case cases[] = {
        {"wrong secret",
         [](OstrelS3RequestSerializer& s) {
             s.setAccessKeyID(QStringLiteral("S3RVER"), QStringLiteral("not-the-secret"));
         },
         403, QStringLiteral("SignatureDoesNotMatch")},
        {"unknown access key",
         [](OstrelS3RequestSerializer& s) {
             s.setAccessKeyID(QStringLiteral("NOBODY"), QStringLiteral("S3RVER"));
         },
         403, QStringLiteral("InvalidAccessKeyId")},
        {"missing bucket",
         [](OstrelS3RequestSerializer& s) { s.setBucket(QStringLiteral("no-such-bucket")); }, 404,
         QStringLiteral("NoSuchBucket")},
    };
    const QString path = file(2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qint64 threshold :
             {qint64(OstrelS3Manager::kMultipartThreshold), qint64(1000)}) {
            SCOPED_TRACE(threshold);
            auto m = manager();
            m->setMultipartThreshold(threshold); // the single request and the multipart start
            c.change(m->requestSerializer());
            S3OutcomeRecorder r;
            put(*m, path, QStringLiteral("refused.bin"), r);
            ASSERT_TRUE(r.failureResult()) << r.describe();
            EXPECT_EQ(r.failureResult()->httpStatus, c.status) << r.describe();
            EXPECT_EQ(r.failureResult()->s3Code, c.code) << r.describe();
            EXPECT_TRUE(r.failureResult()->error.message.contains(QString::number(c.status)));
            EXPECT_TRUE(m->multipartUploads().isEmpty());
        }
    }
}

TEST_F(OstrelS3ManagerPeerTest, SignatureVersion2SingleAndMultipart) {
    {
        const QString path = file(2 * kMiB + 1, 8);
        auto m = manager(true);
        S3OutcomeRecorder r;
        put(*m, path, QStringLiteral("v2/single.bin"), r);
        ASSERT_TRUE(r.response()) << r.describe() << m_peer.logTail().toStdString();
        expectStored(QStringLiteral("v2/single.bin"));
    }
    {
        const QString path = file(11 * kMiB, 9);
        auto m = manager(true);
        m->setMultipartThreshold(5 * kMiB);
        m->setPartSize(5 * kMiB);
        S3OutcomeRecorder r;
        put(*m, path, QStringLiteral("v2/parts.bin"), r);
        ASSERT_TRUE(r.response()) << r.describe() << m_peer.logTail().toStdString();
        expectStored(QStringLiteral("v2/parts.bin"));
    }
    {
        // s3rver checks Version 2 itself: a wrong secret is refused there too.
        const QString path = file(100, 10);
        auto m = manager(true);
        m->requestSerializer().setAccessKeyID(QStringLiteral("S3RVER"), QStringLiteral("wrong"));
        S3OutcomeRecorder r;
        put(*m, path, QStringLiteral("v2/refused.bin"), r);
        ASSERT_TRUE(r.failureResult()) << r.describe();
        EXPECT_EQ(r.failureResult()->httpStatus, 403) << r.describe();
    }
}

TEST_F(OstrelS3ManagerPeerTest, DeleteRemovesTheObject) {
    const QString path = file(500);
    auto m = manager();
    S3OutcomeRecorder r;
    put(*m, path, QStringLiteral("gone/soon.bin"), r);
    ASSERT_TRUE(r.response()) << r.describe();
    S3OutcomeRecorder d;
    m->deleteObject(QStringLiteral("gone/soon.bin"), d.success(), d.failure());
    ASSERT_TRUE(d.wait());
    ASSERT_TRUE(d.response()) << d.describe();
    EXPECT_EQ(fetch(QStringLiteral("gone/soon.bin")).status, 404);
}

} // namespace

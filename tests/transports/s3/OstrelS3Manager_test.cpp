// The transfer manager against a scripted S3 endpoint: what is sent (signed headers only, the
// multipart sequence, the abort) and what the failures the real store cannot easily produce
// become (a failing part, a missing ETag, a completion error, a wrong region).
#include "S3ManagerTestSupport.h"
#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "platform/Dispatch.h"
#include "platform/HttpError.h"
#include "platform/NotificationCenter.h"
#include "transports/s3/OstrelS3Manager.h"
#include "transports/s3/S3Errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
const QByteArray kKeyPath = "/bkt/folder/file%20name.bin";

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A bucket "bkt" that speaks enough of the S3 multipart protocol, with switches for failures.
class FakeS3 {
public:
    FakeS3() {
        m_server.setBodyMemoryLimit(64 * kMiB);
        m_server.route("POST", kKeyPath, [this](const FakeHttpRequest& r) {
            if (r.queryValue(QStringLiteral("uploads")))
                return FakeHttpResponse::xml(200, initiateAnswer);
            return FakeHttpResponse::xml(completeStatus, completeAnswer);
        });
        m_server.route("PUT", kKeyPath, [this](const FakeHttpRequest& r) {
            const int part = r.queryValue(QStringLiteral("partNumber")).value_or("0").toInt();
            if (part > 0 && part == failPart)
                return FakeHttpResponse::xml(
                    500, "<Error><Code>InternalError</Code><Message>We encountered an internal "
                         "error.</Message></Error>");
            FakeHttpResponse ok = FakeHttpResponse::text(200, {}, {});
            if (part == 0 || part != missingETagPart)
                ok.headers.append({"ETag", '"' + r.bodySha256.left(32) + '"'});
            return ok;
        });
        m_server.route("DELETE", kKeyPath, FakeHttpResponse::text(204, {}, {}));
    }

    bool start() { return m_server.start(); }
    FakeHttpServer& server() { return m_server; }

    // A manager addressing the bucket in the path of this server.
    std::unique_ptr<OstrelS3Manager> manager() const {
        auto m = std::make_unique<OstrelS3Manager>(QStringLiteral("AKIDEXAMPLE"),
                                                   QStringLiteral("secret"));
        OstrelS3RequestSerializer& s = m->requestSerializer();
        s.setRegion(QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
        s.setUseSSL(false);
        s.setUseNoSubdomain(true);
        s.setBucket(QStringLiteral("bkt"));
        s.setValue(QStringLiteral("application/octet-stream"), QStringLiteral("Content-Type"));
        s.setValue(QStringLiteral("public-read"), QStringLiteral("x-amz-acl"));
        m->setMultipartThreshold(4 * kMiB);
        m->setPartSize(2 * kMiB);
        return m;
    }

    QList<FakeHttpRequest> requests(const QByteArray& method, const QString& queryKey = {}) const {
        QList<FakeHttpRequest> out;
        for (const FakeHttpRequest& r : m_server.requests())
            if (r.method == method && (queryKey.isEmpty() || r.queryValue(queryKey)))
                out.append(r);
        return out;
    }

    QByteArray initiateAnswer = "<?xml version=\"1.0\"?><InitiateMultipartUploadResult>"
                                "<Bucket>bkt</Bucket><Key>folder/file name.bin</Key>"
                                "<UploadId>up-1.x_y</UploadId></InitiateMultipartUploadResult>";
    int completeStatus = 200;
    QByteArray completeAnswer = "<CompleteMultipartUploadResult><ETag>\"z\"</ETag>"
                                "</CompleteMultipartUploadResult>";
    std::atomic<int> failPart = 0;
    std::atomic<int> missingETagPart = 0;

private:
    FakeHttpServer m_server;
};

class OstrelS3ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_s3.start()) << m_s3.server().errorString().toStdString();
    }

    QString file(qint64 size, quint32 seed = 7) {
        m_content = patternBytes(size, seed);
        return writeFile(QStringLiteral("upload-%1.bin").arg(seed), m_content);
    }
    void put(OstrelS3Manager& manager, const QString& path, S3OutcomeRecorder& recorder,
             const S3Headers& parameters = {}) {
        manager.putObject(path, QStringLiteral("folder/file name.bin"), parameters,
                          recorder.progress(), recorder.success(), recorder.failure());
        ASSERT_TRUE(recorder.wait()) << "no outcome";
        EXPECT_EQ(recorder.outcomes(), 1);
    }

    FakeS3 m_s3;
    QByteArray m_content;
};

// Every header that reaches the store is signed: nothing is added by the transport except the
// framing (Content-Length), so no default Accept or Expect slips in.
void expectEveryHeaderSigned(const FakeHttpRequest& r) {
    const QByteArray authorization = r.header("Authorization").value_or(QByteArray());
    const qsizetype at = authorization.indexOf("SignedHeaders=");
    ASSERT_GE(at, 0) << authorization.toStdString();
    const QByteArray list = authorization.mid(at + 14).split(',').first();
    const QList<QByteArray> signedNames = list.split(';');
    QSet<QByteArray> sent;
    for (const QByteArray& name : r.headerNames()) {
        const QByteArray lower = name.toLower();
        sent.insert(lower);
        if (lower == "authorization" || lower == "content-length")
            continue;
        EXPECT_TRUE(signedNames.contains(lower))
            << r.method.toStdString() << " " << r.target.toStdString() << ": "
            << lower.toStdString() << " is sent but not signed";
    }
    for (const QByteArray& name : signedNames)
        EXPECT_TRUE(sent.contains(name)) << name.toStdString() << " is signed but not sent";
    EXPECT_FALSE(sent.contains("expect"));
    EXPECT_FALSE(sent.contains("accept"));
    EXPECT_FALSE(sent.contains("transfer-encoding"));
}

TEST_F(OstrelS3ManagerTest, SingleRequestSendsTheFileWithSignedHeadersAndItsDigest) {
    const QString path = file(3 * kMiB + 5);
    auto manager = m_s3.manager();
    S3OutcomeRecorder recorder;
    put(*manager, path, recorder, {{"x-amz-meta-origin", "test"}});
    ASSERT_TRUE(recorder.response()) << recorder.describe();

    ASSERT_EQ(m_s3.server().requestCount(), 1);
    const FakeHttpRequest r = m_s3.server().lastRequest();
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.target, kKeyPath);
    EXPECT_EQ(r.bodySize, m_content.size());
    EXPECT_EQ(r.bodySha256, sha256Hex(m_content));
    EXPECT_EQ(r.header("x-amz-content-sha256"), sha256Hex(m_content));
    EXPECT_EQ(r.header("Host"), QStringLiteral("127.0.0.1:%1").arg(m_s3.server().port()).toUtf8());
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(r.header("x-amz-acl"), "public-read");
    EXPECT_EQ(r.header("x-amz-meta-origin"), "test");
    EXPECT_TRUE(r.header("User-Agent").has_value());
    expectEveryHeaderSigned(r);

    // Progress over the whole file, growing, ending at the file size.
    const auto reports = recorder.reports();
    ASSERT_FALSE(reports.isEmpty());
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports[i].first, reports[i - 1].first);
    EXPECT_EQ(reports.first().first, 0);
    EXPECT_EQ(reports.last(), (QPair<qint64, qint64>{m_content.size(), m_content.size()}));
}

TEST_F(OstrelS3ManagerTest, MultipartSendsPartsInOrderThenCompletes) {
    const QString path = file(5 * kMiB + 3); // parts of 2, 2 and 1 MiB + 3 bytes
    auto manager = m_s3.manager();
    S3OutcomeRecorder recorder;
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.response()) << recorder.describe();

    const QList<FakeHttpRequest> all = m_s3.server().requests();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0].method, "POST");
    EXPECT_EQ(all[0].query, "uploads=1");
    EXPECT_EQ(all[0].header("x-amz-acl"), "public-read"); // the object's ACL rides on the start
    QList<QByteArray> eTags;
    for (int i = 1; i <= 3; ++i) {
        const FakeHttpRequest& part = all[i];
        EXPECT_EQ(part.method, "PUT");
        EXPECT_EQ(part.query, QStringLiteral("partNumber=%1&uploadId=up-1.x_y").arg(i).toUtf8());
        const QByteArray expected = m_content.mid((i - 1) * 2 * kMiB, 2 * kMiB);
        EXPECT_EQ(part.bodySha256, sha256Hex(expected)) << "part " << i;
        EXPECT_EQ(part.header("x-amz-content-sha256"), sha256Hex(expected));
        EXPECT_FALSE(part.header("x-amz-acl").has_value());
        expectEveryHeaderSigned(part);
        eTags.append('"' + sha256Hex(expected).left(32) + '"');
    }
    const FakeHttpRequest& completion = all[4];
    EXPECT_EQ(completion.method, "POST");
    EXPECT_EQ(completion.query, "uploadId=up-1.x_y");
    EXPECT_FALSE(completion.header("x-amz-acl").has_value());
    EXPECT_EQ(completion.body,
              "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>" + eTags[0] +
                  "</ETag></Part>\n<Part><PartNumber>2</PartNumber><ETag>" + eTags[1] +
                  "</ETag></Part>\n<Part><PartNumber>3</PartNumber><ETag>" + eTags[2] +
                  "</ETag></Part>\n</CompleteMultipartUpload>");
    expectEveryHeaderSigned(completion);
    EXPECT_TRUE(m_s3.requests("DELETE").isEmpty());
    EXPECT_TRUE(manager->multipartUploads().isEmpty());

    // One count over the whole file, not per part.
    const auto reports = recorder.reports();
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports[i].first, reports[i - 1].first);
    for (const auto& [sent, total] : reports)
        EXPECT_EQ(total, m_content.size());
    EXPECT_EQ(reports.last().first, m_content.size());
}

TEST_F(OstrelS3ManagerTest, FileAtTheThresholdGoesInOneRequestAndDisableMultipartKeepsItSo) {
    {
        const QString path = file(4 * kMiB);
        auto manager = m_s3.manager();
        S3OutcomeRecorder recorder;
        put(*manager, path, recorder);
        ASSERT_TRUE(recorder.response()) << recorder.describe();
        ASSERT_EQ(m_s3.server().requestCount(), 1);
        EXPECT_TRUE(m_s3.server().lastRequest().query.isEmpty());
    }
    m_s3.server().clearRequests();
    {
        const QString path = file(9 * kMiB, 3);
        auto manager = m_s3.manager();
        manager->setDisableMultipart(true);
        S3OutcomeRecorder recorder;
        put(*manager, path, recorder);
        ASSERT_TRUE(recorder.response()) << recorder.describe();
        ASSERT_EQ(m_s3.server().requestCount(), 1);
        EXPECT_EQ(m_s3.server().lastRequest().bodySize, 9 * kMiB);
        EXPECT_EQ(m_s3.server().lastRequest().bodySha256, sha256Hex(m_content));
    }
}

TEST_F(OstrelS3ManagerTest, FailingPartAbortsTheUploadAndStopsSending) {
    m_s3.failPart = 2;
    const QString path = file(7 * kMiB + 1); // four parts
    auto manager = m_s3.manager();
    S3OutcomeRecorder recorder;
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
    EXPECT_FALSE(recorder.response());

    const S3Failure f = *recorder.failureResult();
    EXPECT_EQ(f.httpStatus, 500);
    EXPECT_EQ(f.s3Code, QStringLiteral("InternalError"));
    EXPECT_FALSE(f.cancelled);

    const auto parts = m_s3.requests("PUT");
    ASSERT_EQ(parts.size(), 2); // part 3 is never sent
    EXPECT_TRUE(m_s3.requests("POST", QStringLiteral("uploadId")).isEmpty()); // never completed
    const auto aborts = m_s3.requests("DELETE");
    ASSERT_EQ(aborts.size(), 1);
    EXPECT_EQ(aborts[0].query, "uploadId=up-1.x_y");
    expectEveryHeaderSigned(aborts[0]);
    EXPECT_TRUE(manager->multipartUploads().isEmpty()); // the store accepted the abort
}

TEST_F(OstrelS3ManagerTest, PartWithoutETagAndCompletionWithoutResultBothAbort) {
    struct Case {
        const char* name;
        int missingETag;
        int completeStatus;
        QByteArray completeAnswer;
        int expectedCode;
        int expectedParts;
        int expectedCompletions;
    };
    const Case cases[] = {
        {"no ETag for part 2", 2, 200, {}, s3::kMissingETag, 2, 0},
        // S3 can answer 200 and report the failure in the body.
        {"200 with an error body", 0, 200,
         "<Error><Code>InternalError</Code><Message>try again</Message></Error>",
         s3::kUnableToFinishMultipart, 3, 1},
        {"completion refused", 0, 400,
         "<Error><Code>InvalidPart</Code><Message>One or more of the specified parts could not "
         "be found.</Message></Error>",
         s3::kRequestFailed, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_s3.server().clearRequests();
        m_s3.missingETagPart = c.missingETag;
        m_s3.completeStatus = c.completeStatus;
        m_s3.completeAnswer = c.completeAnswer;
        const QString path = file(5 * kMiB);
        auto manager = m_s3.manager();
        S3OutcomeRecorder recorder;
        put(*manager, path, recorder);
        ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
        EXPECT_EQ(recorder.failureResult()->error.code, c.expectedCode);
        EXPECT_EQ(m_s3.requests("PUT").size(), c.expectedParts);
        EXPECT_EQ(m_s3.requests("POST", QStringLiteral("uploadId")).size(), c.expectedCompletions);
        EXPECT_EQ(m_s3.requests("DELETE").size(), 1);
    }
}

TEST_F(OstrelS3ManagerTest, StartWithoutUploadIdFailsWithoutParts) {
    m_s3.initiateAnswer = "<InitiateMultipartUploadResult><UploadId></UploadId>"
                          "</InitiateMultipartUploadResult>";
    const QString path = file(5 * kMiB);
    auto manager = m_s3.manager();
    S3OutcomeRecorder recorder;
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
    EXPECT_EQ(recorder.failureResult()->error.message,
              QStringLiteral("Invalid requests receiced, unable to start multipart upload"));
    EXPECT_EQ(m_s3.server().requestCount(), 1);
    EXPECT_TRUE(manager->multipartUploads().isEmpty());
}

TEST_F(OstrelS3ManagerTest, CancelStopsTheTransferAbortsAndNeverCompletes) {
    const QString path = file(7 * kMiB + 1);
    auto manager = m_s3.manager();
    // The user aborts while part 2 is on its way.
    S3OutcomeRecorder recorder(3 * kMiB);
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
    EXPECT_TRUE(recorder.failureResult()->cancelled);
    EXPECT_EQ(recorder.failureResult()->error.code, HttpErrorCancelled);

    EXPECT_LE(m_s3.requests("PUT").size(), 2);
    EXPECT_TRUE(m_s3.requests("POST", QStringLiteral("uploadId")).isEmpty());
    ASSERT_EQ(m_s3.requests("DELETE").size(), 1);
    EXPECT_TRUE(manager->multipartUploads().isEmpty());
    for (const auto& [sent, total] : recorder.reports())
        EXPECT_LE(sent, 4 * kMiB); // nothing of part 3 went out
}

TEST_F(OstrelS3ManagerTest, CancelFromAnotherThreadAndLeftoverAbortIsRetried) {
    // The first abort is refused, so the upload stays listed; a later cancel tries again.
    m_s3.server().enqueue("DELETE", kKeyPath,
                          FakeHttpResponse::xml(503, "<Error><Code>SlowDown</Code></Error>"));
    const QString path = file(7 * kMiB + 1);
    auto manager = m_s3.manager();
    OstrelS3Manager* raw = manager.get();
    S3OutcomeRecorder recorder;
    std::atomic<bool> cancelled = false;
    recorder.onProgress([&](qint64 sent, qint64) {
        if (sent > 2 * kMiB && !cancelled.exchange(true))
            raw->cancel();
    });
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
    EXPECT_TRUE(recorder.failureResult()->cancelled);
    EXPECT_EQ(manager->multipartUploads().size(), 1);

    manager->cancelAllMultipartUploads();
    ASSERT_TRUE(waitUntil([&] { return manager->multipartUploads().isEmpty(); }));
    EXPECT_EQ(m_s3.requests("DELETE").size(), 2);
    EXPECT_TRUE(m_s3.requests("POST", QStringLiteral("uploadId")).isEmpty());
}

TEST_F(OstrelS3ManagerTest, CancelAllMultipartUploadsWithNothingStartedSendsNothing) {
    auto manager = m_s3.manager();
    manager->cancelAllMultipartUploads();
    manager->cancel();
    QThread::msleep(200);
    EXPECT_EQ(m_s3.server().requestCount(), 0);
}

TEST_F(OstrelS3ManagerTest, WrongRegionAnswerPostsTheRegionHostAndFails) {
    m_s3.server().route(
        "PUT", kKeyPath,
        FakeHttpResponse::xml(301, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<Error><Code>PermanentRedirect</Code><Message>The bucket you "
                                   "are attempting to access must be addressed using the "
                                   "specified endpoint.</Message><Bucket>bkt</Bucket>"
                                   "<Endpoint>bkt.s3.eu-central-1.amazonaws.com</Endpoint>"
                                   "</Error>"));
    QStringList regions;
    std::mutex mutex;
    ScopedObserver observer(OstrelS3Manager::kUpdateS3RegionNotification,
                            [&](const Notification& n) {
                                std::lock_guard lock(mutex);
                                regions << n.userInfo.value(QStringLiteral("region")).toString();
                            });
    const QString path = file(1000);
    auto manager = m_s3.manager();
    S3OutcomeRecorder recorder;
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
    const S3Failure f = *recorder.failureResult();
    EXPECT_EQ(f.error.domain, QStringLiteral("s3error"));
    EXPECT_EQ(f.error.code, 42);
    EXPECT_TRUE(f.error.message.contains(QStringLiteral("s3.eu-central-1.amazonaws.com")));
    std::lock_guard lock(mutex);
    EXPECT_EQ(regions, QStringList{QStringLiteral("s3.eu-central-1.amazonaws.com")});
}

TEST_F(OstrelS3ManagerTest, ErrorAnswersBecomeFailuresWithStatusAndStoreWords) {
    std::atomic<int> notified = 0;
    ScopedObserver observer(OstrelS3Manager::kUpdateS3RegionNotification,
                            [&](const Notification&) { ++notified; });
    struct Case {
        int status;
        QByteArray body;
        QString message;
        QString code;
        QString original;
    };
    const Case cases[] = {
        {301,
         "<Error><Code>PermanentRedirect</Code></Error>",
         QStringLiteral("Request failed: moved permanently (301)"),
         QStringLiteral("PermanentRedirect"),
         {}},
        {404,
         "<Error><Code>NoSuchBucket</Code><Message>The specified bucket does not exist"
         "</Message></Error>",
         QStringLiteral("Request failed: not found (404)"), QStringLiteral("NoSuchBucket"),
         QStringLiteral("The specified bucket does not exist")},
        {403, {}, QStringLiteral("Request failed: forbidden (403)"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        m_s3.server().route("PUT", kKeyPath, FakeHttpResponse::xml(c.status, c.body));
        const QString path = file(10);
        auto manager = m_s3.manager();
        S3OutcomeRecorder recorder;
        put(*manager, path, recorder);
        ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
        const S3Failure f = *recorder.failureResult();
        EXPECT_EQ(f.httpStatus, c.status);
        EXPECT_EQ(f.error.message, c.message);
        EXPECT_EQ(f.s3Code, c.code);
        EXPECT_EQ(f.error.info.value(QStringLiteral("originalError")).toString(), c.original);
    }
    EXPECT_EQ(notified, 0); // a 301 without an endpoint names no region
}

TEST_F(OstrelS3ManagerTest, LocalProblemsFailOnceWithoutSending) {
    struct Case {
        const char* name;
        std::function<void(OstrelS3Manager&, QString&)> setUp;
        QString messagePart;
    };
    const Case cases[] = {
        {"missing file",
         [](OstrelS3Manager&, QString& path) { path = home() + QStringLiteral("/nope.bin"); },
         QStringLiteral("does not exist")},
        {"folder", [](OstrelS3Manager&, QString& path) { path = makeFolder(QStringLiteral("d")); },
         QStringLiteral("not a regular file")},
        {"no secret",
         [](OstrelS3Manager& m, QString&) {
             m.requestSerializer().setAccessKeyID(QStringLiteral("AKID"), {});
         },
         QStringLiteral("Access Key and Secret Required")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = file(10);
        auto manager = m_s3.manager();
        c.setUp(*manager, path);
        S3OutcomeRecorder recorder;
        put(*manager, path, recorder);
        ASSERT_TRUE(recorder.failureResult()) << recorder.describe();
        EXPECT_TRUE(recorder.failureResult()->error.message.contains(c.messagePart))
            << recorder.describe();
    }
    EXPECT_EQ(m_s3.server().requestCount(), 0);
}

TEST_F(OstrelS3ManagerTest, EmptyFileIsAnEmptyObject) {
    const QString path = file(0);
    auto manager = m_s3.manager();
    S3OutcomeRecorder recorder;
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.response()) << recorder.describe();
    EXPECT_EQ(m_s3.server().lastRequest().bodySize, 0);
    EXPECT_EQ(m_s3.server().lastRequest().header("Content-Length"), "0");
    EXPECT_TRUE(recorder.reports().isEmpty()); // no fraction of nothing
}

TEST_F(OstrelS3ManagerTest, ManagerMayGoAwayWhileItsTransferRuns) {
    const QString path = file(5 * kMiB);
    S3OutcomeRecorder recorder;
    {
        auto manager = m_s3.manager();
        manager->putObject(path, QStringLiteral("folder/file name.bin"), {}, recorder.progress(),
                           recorder.success(), recorder.failure());
    }
    ASSERT_TRUE(recorder.wait());
    EXPECT_TRUE(recorder.response()) << recorder.describe();
    EXPECT_EQ(m_s3.requests("POST", QStringLiteral("uploadId")).size(), 1);
}

TEST_F(OstrelS3ManagerTest, OutcomeOnTheMainQueueWhenAsked) {
    const QString path = file(10);
    auto manager = m_s3.manager();
    manager->setDeliverOnMainQueue(true);
    std::atomic<bool> onMain = false;
    std::atomic<int> calls = 0;
    manager->putObject(
        path, QStringLiteral("folder/file name.bin"), {}, {},
        [&](const S3Response&) {
            onMain = dispatch::isMainThread();
            ++calls;
        },
        [&](const S3Failure&) { ++calls; });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    EXPECT_TRUE(onMain);
}

TEST_F(OstrelS3ManagerTest, PlainOperationsAddressKeysUnderTheBase) {
    auto manager = m_s3.manager();
    S3OutcomeRecorder recorder;
    manager->deleteObject(QStringLiteral("folder/file name.bin"), recorder.success(),
                          recorder.failure());
    ASSERT_TRUE(recorder.wait());
    ASSERT_TRUE(recorder.response()) << recorder.describe();
    EXPECT_EQ(recorder.response()->status, 204);
    const FakeHttpRequest r = m_s3.server().lastRequest();
    EXPECT_EQ(r.method, "DELETE");
    EXPECT_EQ(r.target, kKeyPath);
    expectEveryHeaderSigned(r);
    EXPECT_EQ(manager->objectURL(QStringLiteral("/a b/c?d#e")),
              QStringLiteral("http://127.0.0.1:%1/bkt/a%20b/c%3Fd%23e").arg(m_s3.server().port()));
}

TEST_F(OstrelS3ManagerTest, SignatureVersion2RequestsCarryTheirTimeInXAmzDate) {
    const QString path = file(5 * kMiB);
    auto manager = m_s3.manager();
    manager->requestSerializer().setUseV2Signature(true);
    S3OutcomeRecorder recorder;
    put(*manager, path, recorder);
    ASSERT_TRUE(recorder.response()) << recorder.describe();
    const QList<FakeHttpRequest> all = m_s3.server().requests();
    ASSERT_EQ(all.size(), 5);
    for (const FakeHttpRequest& r : all) {
        SCOPED_TRACE(r.target.toStdString());
        EXPECT_TRUE(r.header("Authorization").value_or("").startsWith("AWS AKIDEXAMPLE:"));
        EXPECT_TRUE(r.header("x-amz-date").value_or("").endsWith(" GMT"));
        EXPECT_FALSE(r.header("Date").has_value());
        EXPECT_FALSE(r.header("x-amz-content-sha256").has_value());
    }
}

} // namespace

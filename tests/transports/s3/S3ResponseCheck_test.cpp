// What the manager makes of the store's answers, and the digest of file ranges it signs.
#include "TestEnvironment.h"
#include "platform/HttpError.h"
#include "transports/s3/OstrelS3Manager.h"
#include "transports/s3/S3FileDigest.h"
#include "transports/s3/S3ResponseCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

HttpResponse answer(int status, QByteArray body, QByteArray contentType = "application/xml") {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    if (!contentType.isEmpty())
        r.headers.add("Content-Type", contentType);
    return r;
}

TEST(S3ResponseCheck, AcceptsSuccessWithEmptyOrXmlBodyOnly) {
    EXPECT_TRUE(S3ResponseCheck::isAcceptable(answer(200, {}, {})));
    EXPECT_TRUE(S3ResponseCheck::isAcceptable(answer(204, {}, "text/html")));
    EXPECT_TRUE(
        S3ResponseCheck::isAcceptable(answer(200, "<a/>", "application/xml; charset=utf-8")));
    EXPECT_TRUE(S3ResponseCheck::isAcceptable(answer(200, "<a/>", "text/xml")));
    // A captive portal's page is not the store's answer.
    EXPECT_FALSE(S3ResponseCheck::isAcceptable(answer(200, "<html>", "text/html")));
    EXPECT_FALSE(S3ResponseCheck::isAcceptable(answer(403, {}, {})));
}

TEST(S3ResponseCheck, ErrorAnswerCarriesStatusCodeAndMessage) {
    const S3Failure f = S3ResponseCheck::failureFromResponse(answer(
        403, "<?xml version=\"1.0\"?><Error><Code>SignatureDoesNotMatch</Code>"
             "<Message>The request signature we calculated does not match</Message></Error>"));
    EXPECT_EQ(f.httpStatus, 403);
    EXPECT_EQ(f.error.message, QStringLiteral("Request failed: forbidden (403)"));
    EXPECT_EQ(f.s3Code, QStringLiteral("SignatureDoesNotMatch"));
    EXPECT_EQ(f.error.info.value(QStringLiteral("originalError")).toString(),
              QStringLiteral("The request signature we calculated does not match"));
    EXPECT_EQ(f.error.info.value(QStringLiteral("httpStatus")).toInt(), 403);
    EXPECT_FALSE(f.cancelled);
}

TEST(S3ResponseCheck, MessageWithoutClosingTagLeavesNoOriginalError) {
    const S3Failure f =
        S3ResponseCheck::failureFromResponse(answer(500, "<Error><Message>cut off", "text/plain"));
    EXPECT_EQ(f.error.message, QStringLiteral("Request failed: internal server error (500)"));
    EXPECT_FALSE(f.error.info.contains(QStringLiteral("originalError")));
    EXPECT_TRUE(f.s3Message.isEmpty());
}

TEST(S3ResponseCheck, AdvisedEndpointLosesTheBucketName) {
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>PermanentRedirect</Code>"
        "<Message>The bucket you are attempting to access must be addressed using the "
        "specified endpoint.</Message><Bucket>my.bucket</Bucket>"
        "<Endpoint>my.bucket.s3-eu-west-1.amazonaws.com</Endpoint></Error>";
    EXPECT_EQ(S3ResponseCheck::advisedRegionHost(body, QStringLiteral("my.bucket")),
              QStringLiteral("s3-eu-west-1.amazonaws.com"));
    EXPECT_EQ(
        S3ResponseCheck::advisedRegionHost("<Error><Code>x</Code></Error>", QStringLiteral("b")),
        std::nullopt);
    EXPECT_EQ(S3ResponseCheck::advisedRegionHost("<Endpoint>b.</Endpoint>", QStringLiteral("b")),
              std::nullopt);

    const S3Failure f = S3ResponseCheck::wrongRegion(answer(301, body),
                                                     QStringLiteral("s3-eu-west-1.amazonaws.com"));
    EXPECT_EQ(f.error.domain, QStringLiteral("s3error"));
    EXPECT_EQ(f.error.code, 42);
    EXPECT_EQ(
        f.error.message,
        QStringLiteral("Amazon S3 advised to use another region for this bucket: "
                       "s3-eu-west-1.amazonaws.com\nPlease try again with the given region."));
    EXPECT_EQ(f.httpStatus, 301);
}

TEST(S3ResponseCheck, CancelledTransportErrorIsMarked) {
    EXPECT_TRUE(S3ResponseCheck::cancelled().cancelled);
    const S3Failure lost = S3ResponseCheck::failureFromError(
        makeError(kHttpErrorDomain, HttpErrorConnectionLost, QStringLiteral("lost")));
    EXPECT_FALSE(lost.cancelled);
    EXPECT_EQ(lost.httpStatus, 0);
    EXPECT_EQ(lost.error.message, QStringLiteral("lost"));
}

TEST(S3FileDigest, DigestOfARangeAndOfAFileThatShrank) {
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 1000);
    const QString path = writeFile(QStringLiteral("digest.bin"), bytes);
    auto sha = [](const QByteArray& b) {
        return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
    };

    EXPECT_EQ(S3FileDigest::sha256Hex(path, 0, bytes.size()).value(), sha(bytes));
    EXPECT_EQ(S3FileDigest::sha256Hex(path, 1'048'577, 2'000'000).value(),
              sha(bytes.mid(1'048'577, 2'000'000)));
    EXPECT_EQ(S3FileDigest::sha256Hex(path, 5, 0).value(), sha({}));

    auto tooLong = S3FileDigest::sha256Hex(path, 10, bytes.size());
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error().code, HttpErrorFileRead);
    EXPECT_TRUE(tooLong.error().message.contains(QStringLiteral("became shorter")));

    auto missing = S3FileDigest::sha256Hex(path + QStringLiteral(".gone"), 0, 1);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, HttpErrorFileRead);

    auto stopped = S3FileDigest::sha256Hex(path, 0, bytes.size(), [] { return true; });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().code, HttpErrorCancelled);
}

} // namespace

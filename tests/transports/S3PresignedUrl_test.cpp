// Presigned GET links, checked against links whose every step was computed by openssl from a
// canonical request written out by hand, and against the presigning example of the S3 docs.
#include "OpenSslReference.h"
#include "QtPrinters.h"
#include "transports/s3/S3Encoding.h"
#include "transports/s3/S3PresignedUrl.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kAccess = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString kSecret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
const QDateTime kAt = QDateTime::fromString(QStringLiteral("2024-01-02T03:04:05Z"), Qt::ISODate);

QString independentLink(const QByteArray& scheme, const QByteArray& host, const QByteArray& path,
                        const QByteArray& region) {
    const QByteArray query =
        "X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F"
        "20240102%2F" +
        region +
        "%2Fs3%2Faws4_request&X-Amz-Date=20240102T030405Z"
        "&X-Amz-Expires=604800&X-Amz-SignedHeaders=host";
    const QByteArray canonical =
        "GET\n" + path + '\n' + query + "\nhost:" + host + "\n\nhost\nUNSIGNED-PAYLOAD";
    const QByteArray signature = test::opensslSigV4Signature(
        kSecret.toUtf8(), "20240102", "20240102T030405Z", region, "s3", canonical);
    EXPECT_EQ(signature.size(), 64) << "openssl did not run";
    return QString::fromUtf8(scheme + "://" + host + path + '?' + query +
                             "&X-Amz-Signature=" + signature);
}

} // namespace

TEST(S3PresignedUrl, VirtualHostLinkMatchesIndependentSignature) {
    const auto url = S3PresignedUrl::getS3PreSignedUrlV4(
        QString::fromUtf8("folder/my photo \xC3\xA9.png?versionId=7"), kAccess, QStringLiteral("b"),
        QStringLiteral("s3-eu-west-1.amazonaws.com"), kSecret, true,
        QStringLiteral(" \thttps://s3-eu-west-1.amazonaws.com//\n"), false, kAt);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, independentLink("https", "b.s3-eu-west-1.amazonaws.com",
                                    "/folder/my%20photo%20%C3%A9.png", "eu-west-1"));
}

TEST(S3PresignedUrl, PathStyleLinkMatchesIndependentSignature) {
    const auto url = S3PresignedUrl::getS3PreSignedUrlV4(
        QStringLiteral("x/y.png"), kAccess, QStringLiteral("b"), QString(), kSecret, false,
        QStringLiteral("HTTP://Minio.Local:9000/"), true, kAt);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, independentLink("http", "minio.local:9000", "/b/x/y.png", "us-east-1"));
}

TEST(S3PresignedUrl, DocumentedPresignExample) {
    const auto url = S3PresignedUrl::getS3PreSignedUrlV4(
        QStringLiteral("test.txt"), kAccess, QStringLiteral("examplebucket"),
        QStringLiteral("us-east-1"), kSecret, true, QStringLiteral("s3.amazonaws.com"), false,
        QDateTime::fromString(QStringLiteral("2013-05-24T00:00:00Z"), Qt::ISODate), 86400);
    EXPECT_EQ(
        url,
        std::optional(QStringLiteral(
            "https://examplebucket.s3.amazonaws.com/test.txt?X-Amz-Algorithm=AWS4-HMAC-SHA256"
            "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request"
            "&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
            "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404")));
}

TEST(S3PresignedUrl, LinkFromTheClockLastsSevenDaysAndListsParametersInOrder) {
    const auto url = S3PresignedUrl::getS3PreSignedUrl(
        QStringLiteral("a.png"), kAccess, QStringLiteral("b"), QStringLiteral("s3.amazonaws.com"),
        kSecret, true, QStringLiteral("b.s3.amazonaws.com"), false);
    ASSERT_TRUE(url.has_value());
    static const QRegularExpression shape(QStringLiteral(
        "^https://b\\.s3\\.amazonaws\\.com/a\\.png\\?X-Amz-Algorithm=AWS4-HMAC-SHA256"
        "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F[0-9]{8}%2Fus-east-1%2Fs3%2Faws4_request"
        "&X-Amz-Date=[0-9]{8}T[0-9]{6}Z&X-Amz-Expires=604800&X-Amz-SignedHeaders=host"
        "&X-Amz-Signature=[0-9a-f]{64}$"));
    EXPECT_TRUE(shape.match(*url).hasMatch()) << url->toStdString();
}

TEST(S3PresignedUrl, MissingArgumentsGiveNothing) {
    const QString a = QStringLiteral("a.png"), b = QStringLiteral("b"),
                  r = QStringLiteral("eu-west-1"), e = QStringLiteral("s3.amazonaws.com");
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl({}, kAccess, b, r, kSecret, true, e, false));
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl(a, {}, b, r, kSecret, true, e, false));
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl(a, kAccess, {}, r, kSecret, true, e, false));
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl(a, kAccess, b, r, {}, true, e, false));
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl(a, kAccess, b, r, kSecret, true, {}, false));
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl(a, kAccess, b, r, kSecret, true,
                                                   QStringLiteral(" https:// "), false));
    // An endpoint that carries a path or user information is not a host.
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl(
        a, kAccess, b, r, kSecret, true, QStringLiteral("https://h.example.com/prefix"), false));
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrl(a, kAccess, b, r, kSecret, true,
                                                   QStringLiteral("u@h.example.com"), false));
    EXPECT_FALSE(S3PresignedUrl::getS3PreSignedUrlV4(a, kAccess, b, r, kSecret, true, e, false, kAt,
                                                     604801));
}

TEST(S3PresignedUrl, BucketPrefixIsNotRepeated) {
    const auto url = S3PresignedUrl::getS3PreSignedUrlV4(
        QStringLiteral("k"), kAccess, QStringLiteral("b"), QStringLiteral("us-east-1"), kSecret,
        true, QStringLiteral("b.example.com"), false, kAt);
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(url->startsWith(QLatin1String("https://b.example.com/k?"))) << url->toStdString();
}

TEST(S3PresignedUrl, SigningRegion) {
    const struct {
        const char* region;
        const char* code;
    } cases[] = {
        {"eu-west-1", "eu-west-1"},
        {"s3-eu-west-1.amazonaws.com", "eu-west-1"},
        {"s3.amazonaws.com", "us-east-1"},
        {"s3-us-east-1.amazonaws.com", "us-east-1"},
        {"s3.eu-south-1.amazonaws.com", "eu-south-1"},
        {"s3.cn-north-1.amazonaws.com.cn", "cn-north-1"},
        {"af-south-1.amazonaws.com", "af-south-1"},
        {"s3.af-south-1.amazonaws.com", "af-south-1"},
        {"s3.dualstack.ap-south-2.amazonaws.com", "ap-south-2"},
        {"fr-par", "fr-par"},
        {"minio.local:9000", "us-east-1"},
        {"localhost:9000", "us-east-1"},
        {"nyc3.digitaloceanspaces.com", "us-east-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S3PresignedUrl::signingRegion(QString::fromLatin1(c.region)),
                  QString::fromLatin1(c.code))
            << c.region;
}

TEST(S3PresignedUrl, EndpointHost) {
    EXPECT_EQ(S3PresignedUrl::endpointHost(QStringLiteral(" https://h.example.com// ")),
              QStringLiteral("h.example.com"));
    EXPECT_EQ(S3PresignedUrl::endpointHost(QStringLiteral("HTTPS://H.example.com")),
              QStringLiteral("H.example.com"));
    EXPECT_EQ(S3PresignedUrl::endpointHost(QStringLiteral("Http://h:9000/")),
              QStringLiteral("h:9000"));
    EXPECT_EQ(S3PresignedUrl::endpointHost(QStringLiteral("h.example.com")),
              QStringLiteral("h.example.com"));
    EXPECT_EQ(S3PresignedUrl::endpointHost(QStringLiteral("h/x")), QString());
    EXPECT_EQ(S3PresignedUrl::endpointHost(QStringLiteral("h x")), QString());
}

TEST(S3Encoding, PercentEncodingAndPathSegments) {
    EXPECT_EQ(S3Encoding::s3PercentEncode(QString::fromUtf8("a b/\xC3\xA9")),
              QStringLiteral("a%20b%2F%C3%A9"));
    EXPECT_EQ(S3Encoding::s3PercentEncode(QStringLiteral("-._~")), QStringLiteral("-._~"));
    EXPECT_EQ(S3Encoding::s3PercentEncode(QString()), QString());
    EXPECT_EQ(S3Encoding::s3PercentEncode(QStringLiteral("+*")), QStringLiteral("%2B%2A"));
    EXPECT_EQ(S3Encoding::s3EncodePathSegments(QString()), QStringLiteral("/"));
    EXPECT_EQ(S3Encoding::s3EncodePathSegments(QStringLiteral("a b/c")),
              QStringLiteral("/a%20b/c"));
    EXPECT_EQ(S3Encoding::s3EncodePathSegments(QStringLiteral("/x//y")), QStringLiteral("/x//y"));
    EXPECT_EQ(S3Encoding::s3EncodePathSegments(QStringLiteral("100%")), QStringLiteral("/100%25"));
    EXPECT_EQ(S3Encoding::s3UnreservedCharacterSet().size(), 66);
}

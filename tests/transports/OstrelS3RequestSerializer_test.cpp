// The S3 request serializer: endpoint addressing, region codes, the headers it adds, strips
// and signs, checked against signatures computed by openssl from hand-written canonical texts.
#include "OpenSslReference.h"
#include "QtPrinters.h"
#include "transports/s3/OstrelS3RequestSerializer.h"
#include "transports/s3/S3Errors.h"
#include "transports/s3/S3RegionTable.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kAccess = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString kSecret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2024-01-02T03:04:05Z"), Qt::ISODate);

// A serializer as the upload branch sets one up, with a fixed clock and fixed layer headers.
OstrelS3RequestSerializer serializer() {
    OstrelS3RequestSerializer s;
    s.setAccessKeyID(kAccess, kSecret);
    s.setClock([] { return kNow; });
    s.setValue(QStringLiteral("en;q=1"), QStringLiteral("Accept-Language"));
    s.setValue(QStringLiteral("Skyvessel-Test/1.0"), QStringLiteral("User-Agent"));
    return s;
}

S3Request put(const OstrelS3RequestSerializer& s, const QString& path,
              const QByteArray& body = {}) {
    S3Request r;
    r.method = "PUT";
    r.url = s.endpointURL() + path;
    r.headers = s.HTTPRequestHeaders();
    r.body = body;
    return r;
}

int countHeader(const S3Request& r, const char* name) {
    int n = 0;
    for (const S3Header& h : r.headers)
        n += h.name.compare(name, Qt::CaseInsensitive) == 0;
    return n;
}

} // namespace

TEST(OstrelS3RequestSerializer, EndpointUrl) {
    const struct {
        const char* bucket;
        bool ssl, v2, noSubdomain;
        const char* expected;
    } cases[] = {
        {"", true, false, false, "https://s3.amazonaws.com"},
        {"b", true, false, false, "https://b.s3.amazonaws.com"},
        {"b", false, false, false, "http://b.s3.amazonaws.com"},
        {"b", true, false, true, "https://s3.amazonaws.com/b"},
        {"b", true, true, false, "https://s3.amazonaws.com/b"},
        {"", true, true, true, "https://s3.amazonaws.com"},
    };
    for (const auto& c : cases) {
        OstrelS3RequestSerializer s;
        s.setBucket(QString::fromLatin1(c.bucket));
        s.setUseSSL(c.ssl);
        s.setUseV2Signature(c.v2);
        s.setUseNoSubdomain(c.noSubdomain);
        EXPECT_EQ(s.endpointURL(), QString::fromLatin1(c.expected));
    }
}

TEST(OstrelS3RequestSerializer, RegionCodeFromEndpointHost) {
    ASSERT_EQ(S3RegionTable::rows().size(), 28);
    EXPECT_EQ(S3RegionTable::rows().first().host, S3RegionTable::kGlobalHost);
    // Cape Town's host has its service label; a record that holds the older malformed host
    // still reaches it and signs for its region.
    const auto capeTown = std::find_if(S3RegionTable::rows().begin(), S3RegionTable::rows().end(),
                                       [](const S3Region& r) { return r.code == "af-south-1"; });
    ASSERT_NE(capeTown, S3RegionTable::rows().end());
    EXPECT_EQ(capeTown->host, QStringLiteral("s3.af-south-1.amazonaws.com"));
    EXPECT_EQ(S3RegionTable::canonicalHost(QStringLiteral("af-south-1.amazonaws.com")),
              capeTown->host);
    EXPECT_EQ(S3RegionTable::canonicalHost(QStringLiteral("s3-eu-west-1.amazonaws.com")),
              QStringLiteral("s3-eu-west-1.amazonaws.com"));
    EXPECT_EQ(S3RegionTable::regionCodeForHost(QStringLiteral("af-south-1.amazonaws.com")),
              QStringLiteral("af-south-1"));
    OstrelS3RequestSerializer s;
    for (const S3Region& row : S3RegionTable::rows())
        EXPECT_EQ(s.getRegionStringFromRegion(row.host), row.code) << row.host.toStdString();
    EXPECT_EQ(s.getRegionStringFromRegion(QStringLiteral("s3-eu-west-1.amazonaws.com")),
              QStringLiteral("eu-west-1"));
    EXPECT_EQ(s.getRegionStringFromRegion(QStringLiteral("S3-EU-WEST-1.amazonaws.com")),
              QStringLiteral("us-east-1")); // compared exactly
    EXPECT_EQ(s.getRegionStringFromRegion(QStringLiteral("minio.local:9000")),
              QStringLiteral("us-east-1"));
    s.setRegionOverride(QStringLiteral("fr-par"));
    EXPECT_EQ(s.getRegionStringFromRegion(QStringLiteral("s3.fr-par.scw.cloud")),
              QStringLiteral("fr-par"));
    EXPECT_EQ(s.getRegionStringFromRegion(S3RegionTable::kGlobalHost), QStringLiteral("us-east-1"));
}

TEST(OstrelS3RequestSerializer, MissingCredentialsFailWithoutSigning) {
    for (const auto& [access, secret] :
         {std::pair{QString(), kSecret}, std::pair{kAccess, QString()},
          std::pair{QStringLiteral(""), QStringLiteral("")}}) {
        OstrelS3RequestSerializer s;
        s.setAccessKeyID(access, secret);
        s.setBucket(QStringLiteral("b"));
        const auto r = s.requestWithMethod("GET", s.endpointURL() + QStringLiteral("/k"));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, -1013);
        EXPECT_EQ(r.error().domain, s3::kErrorDomain);
        EXPECT_EQ(r.error().message, QStringLiteral("Access Key and Secret Required"));
    }
}

TEST(OstrelS3RequestSerializer, StorageClassAndMultipartHeaders) {
    OstrelS3RequestSerializer s = serializer();
    s.setBucket(QStringLiteral("b"));
    s.setUseReducedRedundancy(true);
    s.setUseIntelligentTiering(true);
    s.setValue(QStringLiteral("public-read"), QStringLiteral("x-amz-acl"));
    const struct {
        const char* suffix;
        const char* storageClass; // empty: none
        bool keepsAcl;
    } cases[] = {
        {"/k", "INTELLIGENT_TIERING", true},         {"/k?uploads=1", "INTELLIGENT_TIERING", true},
        {"/k?partNumber=2&uploadId=abc", "", false}, {"/k?uploadId=abc", "", false},
        {"/k?tagging=1&foo=bar", "", true},
    };
    for (const auto& c : cases) {
        S3Request r = put(s, QString::fromLatin1(c.suffix));
        r.headers.append(S3Header{"x-amz-server-side-encryption", "AES256"});
        r.headers.append(S3Header{"x-amz-meta-is-landingpage", "1"});
        const auto signedRequest = s.requestBySettingAuthorizationHeadersForRequest(r);
        ASSERT_TRUE(signedRequest.ok()) << c.suffix;
        EXPECT_EQ(signedRequest->header("x-amz-storage-class").value_or(""),
                  QByteArray(c.storageClass))
            << c.suffix;
        EXPECT_EQ(signedRequest->hasHeader("x-amz-acl"), c.keepsAcl) << c.suffix;
        EXPECT_EQ(signedRequest->hasHeader("x-amz-server-side-encryption"), c.keepsAcl) << c.suffix;
        EXPECT_EQ(signedRequest->hasHeader("x-amz-meta-is-landingpage"), c.keepsAcl) << c.suffix;
    }
    s.setUseIntelligentTiering(false);
    EXPECT_EQ(s.requestWithMethod("PUT", s.endpointURL() + QStringLiteral("/k"))
                  ->header("x-amz-storage-class"),
              QByteArray("REDUCED_REDUNDANCY"));
}

// Every byte of a signed PUT, written out by hand and signed by openssl.
TEST(OstrelS3RequestSerializer, SigV4PutMatchesIndependentSignature) {
    OstrelS3RequestSerializer s = serializer();
    s.setRegion(QStringLiteral("s3-eu-west-1.amazonaws.com"));
    s.setBucket(QStringLiteral("my-bucket"));
    s.setUseReducedRedundancy(true);
    s.setValue(QStringLiteral("image/png"), QStringLiteral("Content-Type"));
    s.setValue(QStringLiteral("public-read"), QStringLiteral("x-amz-acl"));
    s.setValue(QStringLiteral("max-age=31536000"), QStringLiteral("Cache-Control"));
    const auto r = s.requestBySettingAuthorizationHeadersForRequest(
        put(s, QStringLiteral("/folder/my file.png"), "hello"));
    ASSERT_TRUE(r.ok());

    const QByteArray payload = test::opensslSha256Hex("hello");
    ASSERT_EQ(payload.size(), 64) << "openssl did not run";
    const QByteArray signedHeaders =
        "accept-language;cache-control;content-type;host;user-agent;"
        "x-amz-acl;x-amz-content-sha256;x-amz-date;x-amz-storage-class";
    const QByteArray canonical =
        "PUT\n/folder/my%20file.png\n\n"
        "accept-language:en;q=1\ncache-control:max-age=31536000\n"
        "content-type:image/png\nhost:my-bucket.s3-eu-west-1.amazonaws.com\n"
        "user-agent:Skyvessel-Test/1.0\nx-amz-acl:public-read\n"
        "x-amz-content-sha256:" +
        payload +
        "\nx-amz-date:20240102T030405Z\n"
        "x-amz-storage-class:REDUCED_REDUNDANCY\n\n" +
        signedHeaders + '\n' + payload;
    const QByteArray signature = test::opensslSigV4Signature(
        kSecret.toUtf8(), "20240102", "20240102T030405Z", "eu-west-1", "s3", canonical);
    EXPECT_EQ(
        r->header("Authorization"),
        "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20240102/eu-west-1/s3/aws4_request, "
        "SignedHeaders=" +
            signedHeaders + ", Signature=" + signature);
    EXPECT_EQ(r->url,
              QStringLiteral("https://my-bucket.s3-eu-west-1.amazonaws.com/folder/my%20file.png"));

    // Signing the signed request again changes nothing and duplicates nothing.
    const auto again = s.requestBySettingAuthorizationHeadersForRequest(*r);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->headers, r->headers);
    for (const char* name : {"Authorization", "Host", "x-amz-date", "x-amz-content-sha256"})
        EXPECT_EQ(countHeader(*again, name), 1) << name;
}

TEST(OstrelS3RequestSerializer, SigV4DefaultsAndHost) {
    OstrelS3RequestSerializer s = serializer();
    s.setRegion(QStringLiteral("localhost:9000"));
    s.setBucket(QStringLiteral("b"));
    s.setUseSSL(false);
    s.setUseNoSubdomain(true);
    S3Request r = put(s, QStringLiteral("/k"), "abc");
    r.headers.append(S3Header{"Content-Length", "99"});
    const auto signedRequest = s.requestBySettingAuthorizationHeadersForRequest(r);
    ASSERT_TRUE(signedRequest.ok());
    EXPECT_EQ(signedRequest->url, QStringLiteral("http://localhost:9000/b/k"));
    EXPECT_EQ(signedRequest->header("Host"), QByteArray("localhost:9000"));
    EXPECT_EQ(signedRequest->header("Content-Type"), QByteArray("binary/octet-stream"));
    EXPECT_EQ(signedRequest->header("Content-Length"), QByteArray("3"));
    EXPECT_TRUE(signedRequest->header("Authorization")->contains("/us-east-1/s3/aws4_request"));
    EXPECT_TRUE(
        signedRequest->header("Authorization")->contains("content-length;content-type;host"));

    r.headers.removeLast();
    r.headers.append(S3Header{"Content-Length", "0"});
    EXPECT_FALSE(s.requestBySettingAuthorizationHeadersForRequest(r)->hasHeader("Content-Length"));
}

TEST(OstrelS3RequestSerializer, SigV2PutAndPartMatchOpenssl) {
    OstrelS3RequestSerializer s = serializer();
    s.setRegion(QStringLiteral("storage.example.com:9000"));
    s.setBucket(QStringLiteral("bkt"));
    s.setUseSSL(false);
    s.setUseV2Signature(true);
    s.setUseReducedRedundancy(true);
    s.setValue(QStringLiteral("public-read"), QStringLiteral("x-amz-acl"));
    ASSERT_EQ(s.endpointURL(), QStringLiteral("http://storage.example.com:9000/bkt"));
    const QByteArray date = "Tue, 02 Jan 2024 03:04:05 GMT";

    const auto single = s.requestBySettingAuthorizationHeadersForRequest(
        put(s, QStringLiteral("/dir/file name.txt"), "hello"));
    ASSERT_TRUE(single.ok());
    EXPECT_FALSE(single->hasHeader("Content-Type")); // V2 adds no default type
    EXPECT_FALSE(single->hasHeader("x-amz-date"));
    EXPECT_EQ(single->header("Date"), date);
    EXPECT_EQ(single->header("Host"), QByteArray("storage.example.com:9000"));
    const QByteArray singleSignature = test::opensslHmacSha1Base64(
        kSecret.toLatin1(), "PUT\n\n\n" + date +
                                "\nx-amz-acl:public-read\n"
                                "x-amz-storage-class:REDUCED_REDUNDANCY\n/bkt/dir/file%20name.txt");
    ASSERT_FALSE(singleSignature.isEmpty()) << "openssl did not run";
    EXPECT_EQ(single->header("Authorization"), "AWS " + kAccess.toLatin1() + ':' + singleSignature);

    S3Request part = put(s, QStringLiteral("/dir/file name.txt?partNumber=2&uploadId=abc"), "x");
    part.setHeader("Content-Type", "text/plain");
    const auto partRequest = s.requestBySettingAuthorizationHeadersForRequest(part);
    ASSERT_TRUE(partRequest.ok());
    EXPECT_EQ(
        partRequest->url,
        QStringLiteral(
            "http://storage.example.com:9000/bkt/dir/file%20name.txt?partNumber=2&uploadId=abc"));
    const QByteArray partSignature = test::opensslHmacSha1Base64(
        kSecret.toLatin1(),
        "PUT\n\ntext/plain\n" + date + "\n/bkt/dir/file%20name.txt?partNumber=2&uploadId=abc");
    EXPECT_EQ(partRequest->header("Authorization"),
              "AWS " + kAccess.toLatin1() + ':' + partSignature);
}

TEST(OstrelS3RequestSerializer, DefaultHeadersReachEveryRequest) {
    OstrelS3RequestSerializer s;
    const S3Headers base = s.HTTPRequestHeaders();
    ASSERT_EQ(base.size(), 2);
    EXPECT_EQ(base[0].name, QByteArray("Accept-Language"));
    EXPECT_EQ(base[1].name, QByteArray("User-Agent"));
    s.setValue(QStringLiteral("no-cache"), QStringLiteral("Cache-Control"));
    s.setValue(QStringLiteral("max-age=1"), QStringLiteral("cache-control"));
    s.setValue(QStringLiteral("x"), QStringLiteral("X-Gone"));
    s.setValue(QString(), QStringLiteral("X-Gone"));
    const S3Headers headers = s.HTTPRequestHeaders();
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers[2].value, QByteArray("max-age=1"));
}

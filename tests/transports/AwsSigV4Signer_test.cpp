// Signature Version 4 as Amazon S3 uses it: the worked examples of the S3 documentation, and the
// canonical pieces where S3's rules matter (keys signed as they are, bare sub-resources,
// byte-order sorting, header value trimming, wire form of the URL).
#include "QtPrinters.h"
#include "transports/s3/AwsSigV4Signer.h"
#include "transports/s3/RequestUrl.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kAccess = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString kSecret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
const QDateTime kExampleTime =
    QDateTime::fromString(QStringLiteral("2013-05-24T00:00:00Z"), Qt::ISODate);
const QByteArray kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

AwsSigV4Signer s3Signer() {
    return AwsSigV4Signer(AwsCredentials{kAccess, kSecret, {}}, QStringLiteral("us-east-1"),
                          QStringLiteral("s3"));
}

S3Request get(const QString& url, S3Headers headers = {}) {
    S3Request r;
    r.method = "GET";
    r.url = url;
    r.headers = std::move(headers);
    return r;
}

QByteArray authorization(const QByteArray& signedHeaders, const QByteArray& signature) {
    return "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
           "SignedHeaders=" +
           signedHeaders + ", Signature=" + signature;
}

} // namespace

// The examples of "Signature Calculations for the Authorization Header" in the S3 API reference.
TEST(AwsSigV4S3Examples, GetObjectWithRange) {
    const auto r =
        s3Signer().sign(get(QStringLiteral("https://examplebucket.s3.amazonaws.com/test.txt"),
                            {{"Range", "bytes=0-9"}}),
                        kExampleTime);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->canonicalRequest,
              "GET\n/test.txt\n\nhost:examplebucket.s3.amazonaws.com\nrange:bytes=0-9\n"
              "x-amz-content-sha256:" +
                  kEmptySha256 +
                  "\nx-amz-date:20130524T000000Z\n\n"
                  "host;range;x-amz-content-sha256;x-amz-date\n" +
                  kEmptySha256);
    EXPECT_EQ(r->request.header("Authorization"),
              authorization("host;range;x-amz-content-sha256;x-amz-date",
                            "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));
    EXPECT_EQ(r->request.header("x-amz-content-sha256"), kEmptySha256);
    EXPECT_EQ(r->request.header("x-amz-date"), QByteArray("20130524T000000Z"));
}

TEST(AwsSigV4S3Examples, PutObjectWithStorageClassAndEscapedKey) {
    S3Request put;
    put.method = "PUT";
    put.url = QStringLiteral("https://examplebucket.s3.amazonaws.com/test$file.text");
    put.headers = {{"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                   {"x-amz-storage-class", "REDUCED_REDUNDANCY"}};
    put.body = "Welcome to Amazon S3.";
    const auto r = s3Signer().sign(put, kExampleTime);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->request.url,
              QStringLiteral("https://examplebucket.s3.amazonaws.com/test%24file.text"));
    EXPECT_EQ(r->request.header("x-amz-content-sha256"),
              QByteArray("44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072"));
    EXPECT_EQ(r->request.header("Authorization"),
              authorization("date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class",
                            "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"));
}

TEST(AwsSigV4S3Examples, BareSubResourceSignsWithAnEmptyValue) {
    const auto r = s3Signer().sign(
        get(QStringLiteral("https://examplebucket.s3.amazonaws.com/?lifecycle")), kExampleTime);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->canonicalRequest.startsWith("GET\n/\nlifecycle=\n"));
    EXPECT_EQ(r->signature,
              QByteArray("fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543"));
}

TEST(AwsSigV4S3Examples, ListObjectsQuery) {
    const auto r = s3Signer().sign(
        get(QStringLiteral("https://examplebucket.s3.amazonaws.com/?max-keys=2&prefix=J")),
        kExampleTime);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->signature,
              QByteArray("34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"));
}

// "Authenticating Requests: Using Query Parameters" example.
TEST(AwsSigV4S3Examples, PresignedGet) {
    S3Request r = get(QStringLiteral("https://examplebucket.s3.amazonaws.com/test.txt"));
    r.payloadHash = AwsSigV4Signer::kUnsignedPayload;
    const auto p = s3Signer().presign(r, kExampleTime, 86400);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(
        p->request.url,
        QStringLiteral(
            "https://examplebucket.s3.amazonaws.com/test.txt?X-Amz-Algorithm=AWS4-HMAC-SHA256"
            "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request"
            "&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
            "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404"));
    EXPECT_EQ(p->request.header("Host"), QByteArray("examplebucket.s3.amazonaws.com"));
}

TEST(AwsSigV4Signer, PresignRefusesExpiryOutsideSevenDays) {
    const S3Request r = get(QStringLiteral("https://b.s3.amazonaws.com/k"));
    for (qint64 expires : {qint64(0), qint64(-5), qint64(604801)})
        EXPECT_FALSE(s3Signer().presign(r, kExampleTime, expires).ok()) << expires;
    EXPECT_TRUE(s3Signer().presign(r, kExampleTime, 604800).ok());
}

TEST(AwsSigV4Signer, SessionTokenIsSignedOrAddedAfterwards) {
    const AwsCredentials temporary{kAccess, kSecret, QStringLiteral("tok/en+=")};
    const S3Request r = get(QStringLiteral("https://b.s3.amazonaws.com/k"));
    const auto signedToken =
        AwsSigV4Signer(temporary, QStringLiteral("us-east-1"), QStringLiteral("s3"))
            .sign(r, kExampleTime);
    ASSERT_TRUE(signedToken.ok());
    EXPECT_TRUE(signedToken->canonicalRequest.contains("x-amz-security-token:tok/en+=\n"));
    EXPECT_EQ(signedToken->request.header("x-amz-security-token"), QByteArray("tok/en+="));

    SigV4Options late;
    late.signSessionToken = false;
    const auto presigned =
        AwsSigV4Signer(temporary, QStringLiteral("us-east-1"), QStringLiteral("s3"), late)
            .presign(r, kExampleTime, 60);
    ASSERT_TRUE(presigned.ok());
    EXPECT_FALSE(presigned->canonicalRequest.contains("Security-Token"));
    EXPECT_TRUE(
        presigned->request.url.contains(QLatin1String("X-Amz-Security-Token=tok%2Fen%2B%3D")));

    // A caller that adds the token header itself (temporary credentials held elsewhere).
    const auto own = s3Signer().sign(
        get(QStringLiteral("https://b.s3.amazonaws.com/k"), {{"x-amz-security-token", "mine"}}),
        kExampleTime);
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->request.header("x-amz-security-token"), QByteArray("mine"));
    EXPECT_TRUE(own->canonicalRequest.contains("x-amz-security-token:mine\n"));
}

TEST(AwsSigV4Signer, SigningAgainReplacesTheSignatureHeaders) {
    S3Request r = get(QStringLiteral("https://b.s3.amazonaws.com/k"), {{"authorization", "stale"}});
    const auto once = s3Signer().sign(r, kExampleTime);
    ASSERT_TRUE(once.ok());
    const auto twice = s3Signer().sign(once->request, kExampleTime.addSecs(60));
    ASSERT_TRUE(twice.ok());
    for (const char* name : {"Authorization", "Host", "x-amz-date", "x-amz-content-sha256"}) {
        int count = 0;
        for (const S3Header& h : twice->request.headers)
            count += h.name.compare(name, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(count, 1) << name;
    }
    EXPECT_EQ(twice->request.header("x-amz-date"), QByteArray("20130524T000100Z"));
    EXPECT_EQ(twice->signature, s3Signer().sign(r, kExampleTime.addSecs(60))->signature);
}

TEST(AwsSigV4Signer, CanonicalPathKeepsKeysAsTheyAre) {
    const struct {
        const char* raw;
        const char* canonical;
    } cases[] = {
        {"", "/"},
        {"/", "/"},
        {"/my key/\xC3\xA4.png", "/my%20key/%C3%A4.png"},
        {"/my%20key", "/my%20key"},
        // A key holding a valid escape travels as %25 and is signed that way, once.
        {"/100%2541", "/100%2541"},
        {"/a%2fb", "/a/b"},
        {"/folder/", "/folder/"},
        {"/a/./b/../c//", "/a/./b/../c//"},
        {"/%zz", "/%25zz"},
        {"/-._~!$&'()*+,;=:@", "/-._~%21%24%26%27%28%29%2A%2B%2C%3B%3D%3A%40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AwsSigV4Signer::encodedPath(c.raw), QByteArray(c.canonical)) << c.raw;
}

TEST(AwsSigV4Signer, CanonicalQuerySortsByBytesAndEncodesOnce) {
    const struct {
        const char* raw;
        const char* canonical;
    } cases[] = {
        {"", ""},
        {"partNumber=3&uploadId=abc", "partNumber=3&uploadId=abc"},
        {"uploads", "uploads="},
        {"b=2&A=1", "A=1&b=2"},
        {"a=1&B=2", "B=2&a=1"},
        {"a=2&a=1", "a=1&a=2"},
        {"k=v=w", "k=v%3Dw"},
        {"x=a%2fb&y=a b&z=a+b", "x=a%2Fb&y=a%20b&z=a%2Bb"},
        {"tagging=1&foo=bar", "foo=bar&tagging=1"},
        {"&&a=1&", "a=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AwsSigV4Signer::canonicalQuery(c.raw), QByteArray(c.canonical)) << c.raw;
}

TEST(AwsSigV4Signer, HeaderValuesAreTrimmedAndInnerBlanksCollapsed) {
    EXPECT_EQ(AwsSigV4Signer::canonicalHeaderValue("  a   b \t c  "), QByteArray("a b c"));
    EXPECT_EQ(AwsSigV4Signer::canonicalHeaderValue("\t"), QByteArray(""));
    const auto headers = AwsSigV4Signer::canonicalHeaders(
        {{"X-B", "2"}, {"x-a", " one"}, {"X-A", "two  words"}, {"Content-Type", "text/plain"}});
    EXPECT_EQ(headers.block, QByteArray("content-type:text/plain\nx-a:one,two words\nx-b:2\n"));
    EXPECT_EQ(headers.signedHeaders, QByteArray("content-type;x-a;x-b"));
}

TEST(AwsSigV4Signer, RefusesHeadersThatWouldBreakTheRequest) {
    const S3Headers bad[] = {
        {{"X-Evil", "a\r\nX-Injected: 1"}}, {{"X-Evil", "a\nb"}}, {{"Bad Name", "v"}}, {{"", "v"}},
        {{"X-Nul", QByteArray("a\0b", 3)}},
    };
    for (const S3Headers& headers : bad) {
        const auto r = s3Signer().sign(get(QStringLiteral("https://b.s3.amazonaws.com/k"), headers),
                                       kExampleTime);
        EXPECT_FALSE(r.ok()) << headers.first().name.toStdString();
    }
    // A folded value is unfolded onto one line, which signs the same.
    const auto folded = s3Signer().sign(
        get(QStringLiteral("https://b.s3.amazonaws.com/k"), {{"X-Long", "a\r\n  b"}}),
        kExampleTime);
    ASSERT_TRUE(folded.ok());
    EXPECT_EQ(folded->request.header("X-Long"), QByteArray("a b"));
}

TEST(AwsSigV4Signer, WireUrlHasTheSignedPathAndQuery) {
    const auto r = s3Signer().sign(
        get(QString::fromUtf8("HTTPS://B.S3.Example.com:8443/a b/\xC3\xA9?z=1&uploads#frag")),
        kExampleTime);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->request.url,
              QStringLiteral("https://b.s3.example.com:8443/a%20b/%C3%A9?uploads=&z=1"));
    EXPECT_EQ(r->request.header("Host"), QByteArray("b.s3.example.com:8443"));
    EXPECT_TRUE(r->canonicalRequest.contains("\nhost:b.s3.example.com:8443\n"));
}

TEST(RequestUrl, SchemeHostAndPort) {
    const struct {
        const char* url;
        const char* scheme;
        const char* hostHeader;
    } good[] = {
        {"https://h.example.com/k", "https", "h.example.com"},
        {"Https://h.example.com:443/k", "https", "h.example.com"},
        {"HTTPS://H.Example.COM", "https", "h.example.com"},
        {"http://h:80/", "http", "h"},
        {"http://h:443/", "http", "h:443"},
        {"https://localhost:9000/b/k", "https", "localhost:9000"},
        {"http://[::1]:9000/", "http", "[::1]:9000"},
    };
    for (const auto& c : good) {
        const auto url = RequestUrl::parse(QString::fromUtf8(c.url));
        ASSERT_TRUE(url.ok()) << c.url;
        EXPECT_EQ(url->scheme(), QByteArray(c.scheme)) << c.url;
        EXPECT_EQ(url->hostHeader(), QByteArray(c.hostHeader)) << c.url;
    }
    for (const char* bad :
         {"ftp://h/k", "https:///k", "https://user:pw@h/k", "https://h:0/", "https://h:99999/",
          "https://h:8a/", "h/k", "https://h o/k", "https://h/k\r\nX: y"})
        EXPECT_FALSE(RequestUrl::parse(QString::fromUtf8(bad)).ok()) << bad;
}

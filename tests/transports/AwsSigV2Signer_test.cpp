// Signature Version 2 against the worked examples of the S3 documentation ("Signing and
// authenticating REST requests"), and against openssl for a signature we did not look up.
#include "OpenSslReference.h"
#include "QtPrinters.h"
#include "transports/s3/AwsSigV2Signer.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kAccess = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString kSecret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");

struct Example {
    const char* what;
    QByteArray method;
    QString url;
    S3Headers headers;
    QByteArray date;
    QString bucket; // addressed in the host
    QByteArray stringToSign;
    QByteArray signature;
};

} // namespace

TEST(AwsSigV2Examples, SignLikeTheDocumentation) {
    const Example examples[] = {
        {"object GET",
         "GET",
         QStringLiteral("http://johnsmith.s3.amazonaws.com/photos/puppy.jpg"),
         {},
         "Tue, 27 Mar 2007 19:36:42 +0000",
         QStringLiteral("johnsmith"),
         "GET\n\n\nTue, 27 Mar 2007 19:36:42 +0000\n/johnsmith/photos/puppy.jpg",
         "bWq2s1WEIj+Ydj0vQ697zp+IXMU="},
        {"object PUT",
         "PUT",
         QStringLiteral("http://johnsmith.s3.amazonaws.com/photos/puppy.jpg"),
         {{"Content-Type", "image/jpeg"}, {"Content-Length", "94328"}},
         "Tue, 27 Mar 2007 21:15:45 +0000",
         QStringLiteral("johnsmith"),
         "PUT\n\nimage/jpeg\nTue, 27 Mar 2007 21:15:45 +0000\n/johnsmith/photos/puppy.jpg",
         "MyyxeRY7whkBe+bq8fHCL/2kKUg="},
        // Ordinary query parameters are not part of the resource.
        {"list",
         "GET",
         QStringLiteral(
             "http://johnsmith.s3.amazonaws.com/?prefix=photos&max-keys=50&marker=puppy"),
         {{"User-Agent", "Mozilla/5.0"}},
         "Tue, 27 Mar 2007 19:42:41 +0000",
         QStringLiteral("johnsmith"),
         "GET\n\n\nTue, 27 Mar 2007 19:42:41 +0000\n/johnsmith/",
         "htDYFYduRNen8P9ZfE/s9SuKy0U="},
        {"fetch ACL",
         "GET",
         QStringLiteral("http://johnsmith.s3.amazonaws.com/?acl"),
         {},
         "Tue, 27 Mar 2007 19:44:46 +0000",
         QStringLiteral("johnsmith"),
         "GET\n\n\nTue, 27 Mar 2007 19:44:46 +0000\n/johnsmith/?acl",
         "c2WLPFtWHVgbEmeEG93a4cG37dM="},
        // x-amz-date stands for Date, whose line is then empty.
        {"delete",
         "DELETE",
         QStringLiteral("http://s3.amazonaws.com/johnsmith/photos/puppy.jpg"),
         {{"User-Agent", "dotnet"}, {"x-amz-date", "Tue, 27 Mar 2007 21:20:26 +0000"}},
         "Tue, 27 Mar 2007 21:20:27 +0000",
         QString(),
         "DELETE\n\n\n\nx-amz-date:Tue, 27 Mar 2007 21:20:26 +0000\n/johnsmith/photos/puppy.jpg",
         "R4dJ53KECjStyBO5iTBJZ4XVOaI="},
        // Repeated x-amz headers join with ",", names are lower-cased and sorted.
        {"upload",
         "PUT",
         QStringLiteral("http://static.johnsmith.net:8080/db-backup.dat.gz"),
         {{"User-Agent", "curl/7.15.5"},
          {"x-amz-acl", "public-read"},
          {"content-type", "application/x-download"},
          {"Content-MD5", "4gJE4saaMU4BqNR0kLY+lw=="},
          {"X-Amz-Meta-ReviewedBy", "joe@johnsmith.net"},
          {"X-Amz-Meta-ReviewedBy", "jane@johnsmith.net"},
          {"X-Amz-Meta-FileChecksum", "0x02661779"},
          {"X-Amz-Meta-ChecksumAlgorithm", "crc32"},
          {"Content-Disposition", "attachment; filename=database.dat"},
          {"Content-Encoding", "gzip"},
          {"Content-Length", "5913339"}},
         "Tue, 27 Mar 2007 21:06:08 +0000",
         QStringLiteral("static.johnsmith.net"),
         "PUT\n4gJE4saaMU4BqNR0kLY+lw==\napplication/x-download\nTue, 27 Mar 2007 21:06:08 +0000\n"
         "x-amz-acl:public-read\nx-amz-meta-checksumalgorithm:crc32\n"
         "x-amz-meta-filechecksum:0x02661779\n"
         "x-amz-meta-reviewedby:joe@johnsmith.net,jane@johnsmith.net\n"
         "/static.johnsmith.net/db-backup.dat.gz",
         "ilyl83RwaSoYIEdixDQcA4OnAnc="},
    };
    const AwsSigV2Signer signer(kAccess, kSecret);
    for (const Example& e : examples) {
        S3Request request;
        request.method = e.method;
        request.url = e.url;
        request.headers = e.headers;
        const auto r = signer.sign(request, e.date, e.bucket);
        ASSERT_TRUE(r.ok()) << e.what;
        EXPECT_EQ(r->stringToSign, e.stringToSign) << e.what;
        EXPECT_EQ(r->request.header("Authorization"), "AWS AKIAIOSFODNN7EXAMPLE:" + e.signature)
            << e.what;
    }
}

TEST(AwsSigV2Signer, SubResourcesAreSortedAndOthersLeftOut) {
    EXPECT_EQ(AwsSigV2Signer::canonicalResource("/b/k", "uploadId=abc&partNumber=2", {}),
              QByteArray("/b/k?partNumber=2&uploadId=abc"));
    EXPECT_EQ(AwsSigV2Signer::canonicalResource("/b/k", "uploads=1", {}),
              QByteArray("/b/k?uploads=1"));
    EXPECT_EQ(AwsSigV2Signer::canonicalResource("/b/k", "uploads", {}), QByteArray("/b/k?uploads"));
    EXPECT_EQ(AwsSigV2Signer::canonicalResource("/k", "tagging=1&foo=bar", QStringLiteral("b")),
              QByteArray("/b/k?tagging=1"));
    EXPECT_EQ(AwsSigV2Signer::canonicalResource("/", "versionId=a%2Bb&x=1", {}),
              QByteArray("/?versionId=a+b"));
}

TEST(AwsSigV2Signer, SignatureAgreesWithOpenssl) {
    const QByteArray stringToSign =
        "PUT\n\ntext/plain; charset=utf-8\nWed, 03 Jan 2024 10:00:00 GMT\n"
        "x-amz-acl:public-read\nx-amz-storage-class:REDUCED_REDUNDANCY\n/bucket/dir/"
        "file%20name.txt";
    const QByteArray expected = test::opensslHmacSha1Base64(kSecret.toLatin1(), stringToSign);
    ASSERT_FALSE(expected.isEmpty()) << "openssl did not run";
    EXPECT_EQ(AwsSigV2Signer::signature(kSecret, stringToSign), std::optional(expected));
}

TEST(AwsSigV2Signer, NonAsciiSecretIsRefused) {
    S3Request request;
    request.url = QStringLiteral("http://s3.example.com/b/k");
    const auto r = AwsSigV2Signer(kAccess, QStringLiteral("s\u00e9cret")).sign(request, "d");
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().message.isEmpty());
}

TEST(AwsSigV2Signer, DateFormatIsGmt) {
    const QDateTime at = QDateTime::fromString(QStringLiteral("2007-03-27T19:36:42Z"), Qt::ISODate);
    EXPECT_EQ(AwsSigV2Signer::httpDate(at), QByteArray("Tue, 27 Mar 2007 19:36:42 GMT"));
    EXPECT_EQ(AwsSigV2Signer::httpDate(at.toOffsetFromUtc(7200)),
              QByteArray("Tue, 27 Mar 2007 19:36:42 GMT"));
}

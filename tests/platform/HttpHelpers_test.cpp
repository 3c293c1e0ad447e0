// The small pieces around the HTTP client: header lists, percent-encoding and query building,
// and reading JSON and XML answers.
#include "platform/HttpError.h"
#include "platform/HttpHeaders.h"
#include "platform/HttpResponse.h"
#include "platform/UrlEncoding.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(HttpHeaders, KeepsOrderAndRepeatsAndIgnoresCaseOnLookup) {
    HttpHeaders h{{"X-A", "1"}, {"set-cookie", "a"}, {"Set-Cookie", "b"}};
    EXPECT_EQ(h.value("x-a"), "1");
    EXPECT_EQ(h.values("SET-COOKIE"), (QList<QByteArray>{"a", "b"}));
    EXPECT_FALSE(h.value("missing").has_value());
    EXPECT_EQ(h.valueOr("missing", "fallback"), "fallback");

    h.set("SET-cookie", "c"); // replaces every earlier field of the name, in the first one's place
    EXPECT_EQ(h.fields(), (QList<HttpHeaders::Field>{{"X-A", "1"}, {"SET-cookie", "c"}}));
    h.add("X-A", "2");
    EXPECT_EQ(h.remove("x-a"), 2);
    EXPECT_EQ(h.size(), 1);
    h.set("Empty", "");
    EXPECT_TRUE(h.contains("empty"));
    EXPECT_EQ(h.value("EMPTY"), QByteArray(""));
}

TEST(UrlEncoding, EncodesEverythingButTheUnreservedCharacters) {
    struct Case {
        QString text;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("AZaz09-._~"), "AZaz09-._~"},
        {QStringLiteral("a b"), "a%20b"},
        {QStringLiteral("a+b=c&d"), "a%2Bb%3Dc%26d"},
        {QStringLiteral("dir/file"), "dir%2Ffile"},
        {QStringLiteral("*'()!$,;:@"), "%2A%27%28%29%21%24%2C%3B%3A%40"},
        {QStringLiteral("100%"), "100%25"},
        {QStringLiteral("Grüße"), "Gr%C3%BC%C3%9Fe"},
        {QStringLiteral("😀"), "%F0%9F%98%80"},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(url::percentEncode(c.text), c.encoded) << c.text.toStdString();
        EXPECT_EQ(url::percentDecode(c.encoded), c.text);
    }
    EXPECT_EQ(url::percentEncodePath(QStringLiteral("/my folder/ä b.png")),
              "/my%20folder/%C3%A4%20b.png");
    EXPECT_EQ(url::percentEncode(QByteArray("a/b c="), "/="), "a/b%20c=");
}

TEST(UrlEncoding, DecodingLeavesBrokenEscapesAndPlusSignsAlone) {
    EXPECT_EQ(url::percentDecode("a+b"), QStringLiteral("a+b"));
    EXPECT_EQ(url::percentDecode("%zz%4"), QStringLiteral("%zz%4"));
    EXPECT_EQ(url::percentDecode("%41%"), QStringLiteral("A%"));
    EXPECT_EQ(url::percentDecode("%c3%a4"), QStringLiteral("ä"));
}

TEST(UrlEncoding, BuildsQueriesInTheGivenOrder) {
    const url::QueryItems items{{QStringLiteral("b"), QStringLiteral("1 2")},
                                {QStringLiteral("a"), QStringLiteral("x&y=z")},
                                {QStringLiteral("empty"), QString()},
                                {QStringLiteral("b"), QStringLiteral("again")}};
    EXPECT_EQ(url::buildQuery(items), "b=1%202&a=x%26y%3Dz&empty=&b=again");
    EXPECT_EQ(url::buildQuery({}), "");

    const url::QueryItems one{{QStringLiteral("k"), QStringLiteral("v")}};
    EXPECT_EQ(url::appendQuery(QStringLiteral("https://h/p"), one),
              QStringLiteral("https://h/p?k=v"));
    EXPECT_EQ(url::appendQuery(QStringLiteral("https://h/p?a=1"), one),
              QStringLiteral("https://h/p?a=1&k=v"));
    EXPECT_EQ(url::appendQuery(QStringLiteral("https://h/p?"), one),
              QStringLiteral("https://h/p?k=v"));
    EXPECT_EQ(url::appendQuery(QStringLiteral("https://h/p#frag"), one),
              QStringLiteral("https://h/p?k=v#frag"));
    EXPECT_EQ(url::appendQuery(QStringLiteral("https://h/p"), {}), QStringLiteral("https://h/p"));
}

namespace {
HttpResponse withBody(QByteArray body) {
    HttpResponse r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}
} // namespace

TEST(HttpResponseParsing, ReadsJsonOrSaysWhyNot) {
    auto object = withBody(R"({"id": 7, "url": "https://x"})").jsonObject();
    ASSERT_TRUE(object.ok());
    EXPECT_EQ(object->value(QStringLiteral("id")).toInt(), 7);

    EXPECT_TRUE(withBody("[1,2]").json().ok());
    for (const QByteArray& body : {QByteArray("[1,2]"), QByteArray("{bad"), QByteArray(""),
                                   QByteArray("  \n"), QByteArray("<html>")}) {
        auto parsed = withBody(body).jsonObject();
        ASSERT_FALSE(parsed.ok()) << body.toStdString();
        EXPECT_EQ(parsed.error().code, HttpErrorUnreadableResponse);
        EXPECT_TRUE(parsed.error().message.startsWith(
            QStringLiteral("The server's answer could not be read")));
    }
}

TEST(HttpResponseParsing, ReadsXmlErrorsAndElements) {
    const HttpResponse s3 =
        withBody("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>NoSuchBucket</Code>"
                 "<Message>The specified bucket does not exist</Message><BucketName>b</BucketName>"
                 "<Detail><Code>nested</Code></Detail></Error>");
    const auto error = s3.xmlError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, QStringLiteral("NoSuchBucket"));
    EXPECT_EQ(error->message, QStringLiteral("The specified bucket does not exist"));
    EXPECT_EQ(s3.xmlElementText(QStringLiteral("BucketName")), QStringLiteral("b"));

    const HttpResponse initiated =
        withBody("<InitiateMultipartUploadResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                 "<Bucket>b</Bucket><Key>k &amp; more</Key><UploadId>abc-123</UploadId>"
                 "</InitiateMultipartUploadResult>");
    EXPECT_EQ(initiated.xmlElementText(QStringLiteral("UploadId")), QStringLiteral("abc-123"));
    EXPECT_EQ(initiated.xmlElementText(QStringLiteral("Key")), QStringLiteral("k & more"));
    EXPECT_FALSE(initiated.xmlElementText(QStringLiteral("Missing")).has_value());
    EXPECT_FALSE(initiated.xmlError().has_value());

    for (const QByteArray& body :
         {QByteArray(""), QByteArray("not xml"), QByteArray("<Error></Error>"),
          QByteArray(R"({"Error":"json"})")})
        EXPECT_FALSE(withBody(body).xmlError().has_value()) << body.toStdString();
}

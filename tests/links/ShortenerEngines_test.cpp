// The two custom shortener engines against a fake service: where the link, the credential and
// the extra fields travel, how the answer is read, and what counts as a failure.
#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "links/VXShortenerService.h"
#include "platform/UrlEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kLink = QStringLiteral("https://files.example/p?a=1&b=2#dec=k3y+/=");

struct SimpleCase {
    const char* name;
    const char* endpointQuery; // appended to the fake's "/s"
    qint64 method;
    qint64 header;
    const char* method_;
    const char* target;      // expected path and query, LINK = the encoded link
    const char* contentType; // expected, empty: none
    const char* body;        // expected, LINK = the encoded link, RAW = the link
    FakeHttpResponse answer;
    const char* expected; // empty: the link itself
};

QByteArray expand(QByteArray text) {
    text.replace("LINK", url::percentEncode(kLink));
    text.replace("RAW", kLink.toUtf8());
    return text;
}

} // namespace

TEST(SimpleShortenerEngine, PlacesTheLinkAndReadsTheAnswer) {
    const SimpleCase cases[] = {
        {"GET joins an existing query", "?key=1", 1, 0, "GET", "/s?key=1&u=LINK", "", "",
         FakeHttpResponse::json(200, R"({"shorturl":"https://s.t/1"})"), "https://s.t/1"},
        {"form without query", "", 0, 1, "POST", "/s", "application/x-www-form-urlencoded",
         "u=LINK", FakeHttpResponse::json(200, R"({"data":{"url":"https://s.t/2"}})"),
         "https://s.t/2"},
        {"form after the endpoint's pair", "?key=1", 0, 1, "POST", "/s?key=1",
         "application/x-www-form-urlencoded", "key=1&u=LINK",
         FakeHttpResponse::json(200, R"({"shortUrl":"s.t/3","https":false})"), "http://s.t/3"},
        // The link's own "&" and "=" do not split into members of their own.
        {"JSON without query", "", 0, 0, "POST", "/s", "application/json", "{\"u\":\"RAW\"}",
         FakeHttpResponse::json(200, R"({"link":"https://s.t/j"})"), "https://s.t/j"},
        {"JSON after the endpoint's pairs", "?key=a%26b&domain[fullName]=d.io", 0, 0, "POST",
         "/s?key=a%26b&domain[fullName]=d.io", "application/json",
         "{\"key\":\"a&b\",\"u\":\"RAW\",\"domain\":{\"fullName\":\"d.io\"}}",
         FakeHttpResponse::json(200, R"({"link":"https://s.t/k"})"), "https://s.t/k"},
        {"plain text answer kept whole", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::text(200, "https://s.t/4\n"), "https://s.t/4\n"},
        {"plain text that is no link", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::text(200, "busy"), ""},
        {"JSON without a known field", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::json(200, R"({"short":"https://s.t/5"})"), ""},
        // Only an http(s) link of one line counts.
        {"JSON naming a file", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::json(200, R"({"shorturl":"file:///etc/passwd"})"), ""},
        {"JSON naming a script", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::json(200, R"x({"link":"javascript:alert(1)"})x"), ""},
        {"JSON naming a path", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::json(200, R"({"data":{"url":"../x"}})"), ""},
        {"plain text of two lines", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::text(200, "https://s.t/6\nskyvessel5:///action/upload"), ""},
        {"plain text of 10 MB", "", 1, 0, "GET", "/s?u=LINK", "", "",
         FakeHttpResponse::text(200, "https://s.t/" + QByteArray(10 * 1024 * 1024, 'x')), ""},
    };
    for (const SimpleCase& c : cases) {
        FakeHttpServer server;
        server.route("*", "/s", c.answer);
        ASSERT_TRUE(server.start());
        VXShortenerService service;
        const QString got = service.getCustomShortenedUrl(
            kLink, server.url(QStringLiteral("/s") + QLatin1String(c.endpointQuery)),
            QStringLiteral("u"), c.method, c.header);
        EXPECT_EQ(got, *c.expected ? QString::fromUtf8(c.expected) : kLink) << c.name;
        ASSERT_EQ(server.requestCount(), 1) << c.name;
        const FakeHttpRequest r = server.lastRequest();
        EXPECT_EQ(r.method, QByteArray(c.method_)) << c.name;
        EXPECT_EQ(r.target, expand(c.target)) << c.name;
        EXPECT_EQ(r.header("Content-Type").value_or(QByteArray()), QByteArray(c.contentType))
            << c.name;
        if (QByteArray(c.contentType) == "application/json")
            EXPECT_EQ(QJsonDocument::fromJson(r.body), QJsonDocument::fromJson(expand(c.body)))
                << c.name << r.body.toStdString();
        else
            EXPECT_EQ(r.body, expand(c.body)) << c.name;
    }
}

TEST(SimpleShortenerEngine, WithoutEndpointOrParameterSendsNothing) {
    VXShortenerService service;
    EXPECT_EQ(service.getCustomShortenedUrl(kLink, {}, QStringLiteral("u"), 1, 0), kLink);
    EXPECT_EQ(
        service.getCustomShortenedUrl(kLink, QStringLiteral("http://127.0.0.1:9/s"), {}, 1, 0),
        kLink);
}

TEST(ConfigurableShortenerEngine, PlacesLinkCredentialAndExtras) {
    FakeHttpServer server;
    server.route("*", "/c", FakeHttpResponse::json(201, R"({"short":"https://s.t/c"})"));
    ASSERT_TRUE(server.start());
    VXShortenerService service;

    // Link in the query, credential in a header: a GET without body.
    QString error = QStringLiteral("unset");
    EXPECT_EQ(service.shortenWithCustom2(kLink,
                                         [&](const QString&, const QString& e) { error = e; },
                                         server.url(QStringLiteral("/c")), 0, QStringLiteral("u"),
                                         2, QStringLiteral("X-Key"), QStringLiteral("s3cr3t"), 0,
                                         QStringLiteral("short"), {}, {}),
              QStringLiteral("https://s.t/c"));
    EXPECT_TRUE(error.isEmpty());
    FakeHttpRequest r = server.lastRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.queryValue(QStringLiteral("u")), kLink);
    EXPECT_EQ(r.header("X-Key"), QByteArray("s3cr3t"));
    EXPECT_TRUE(r.body.isEmpty());

    // Link, credential and the extras in the JSON body.
    service.shortenWithCustom2(
        kLink, {}, server.url(QStringLiteral("/c")), 1, QStringLiteral("u"), 1,
        QStringLiteral("key"), QStringLiteral("k"), 0, QStringLiteral("short"),
        QStringLiteral("plain=x&flag=true&name=%filename%"), QStringLiteral("shot.png"));
    r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(QJsonDocument::fromJson(r.body).object(),
              (QJsonObject{{QStringLiteral("u"), kLink},
                           {QStringLiteral("key"), QStringLiteral("k")},
                           {QStringLiteral("plain"), QStringLiteral("x")},
                           {QStringLiteral("flag"), true},
                           {QStringLiteral("name"), QStringLiteral("shot.png")}}));
}

TEST(ConfigurableShortenerEngine, ReadsTheAnswerAndReportsFailures) {
    struct Case {
        const char* name;
        FakeHttpResponse answer;
        qint64 type;
        const char* field;
        const char* expected;
        const char* errorStart;
    };
    const Case cases[] = {
        {"dotted path without scheme", FakeHttpResponse::json(200, R"({"d":{"s":"s.t/x"}})"), 0,
         "d.s", "http://s.t/x", ""},
        {"dotted path to a number", FakeHttpResponse::json(200, R"({"d":{"s":5}})"), 0, "d.s", "",
         "Cannot find response in parameter name: d.s.\nOriginal response: "},
        {"JSON with status 500", FakeHttpResponse::json(500, R"({"s":"https://s.t/y"})"), 0, "s",
         "", "Cannot find response in parameter name: s."},
        {"plain text with status 500", FakeHttpResponse::text(500, "https://s.t/z"), 1, "",
         "https://s.t/z", ""},
        {"empty plain text", FakeHttpResponse::text(200, ""), 1, "", "",
         "Cannot find response in plaintext response. Response was empty."},
        // Only an http(s) link of one line counts.
        {"a member naming another scheme",
         FakeHttpResponse::json(201, R"({"s":"skyvessel5:///action/upload"})"), 0, "s", "",
         "Cannot find response in parameter name: s.\nOriginal response: "},
        {"a dotted path to a path", FakeHttpResponse::json(200, R"({"d":{"s":"../x"}})"), 0, "d.s",
         "", "Cannot find response in parameter name: d.s."},
        {"plain text naming a calendar", FakeHttpResponse::text(200, "webcal://s.t/c"), 1, "", "",
         "Cannot find response in plaintext response."},
        {"plain text of two lines", FakeHttpResponse::text(200, "https://s.t/1\nhttps://s.t/2"), 1,
         "", "", "Cannot find response in plaintext response."},
    };
    for (const Case& c : cases) {
        FakeHttpServer server;
        server.route("*", "/c", c.answer);
        ASSERT_TRUE(server.start());
        VXShortenerService service;
        int calls = 0;
        QString error;
        const QString got = service.shortenWithCustom2(
            kLink,
            [&](const QString&, const QString& e) {
                ++calls;
                error = e;
            },
            server.url(QStringLiteral("/c")), 0, QStringLiteral("u"), 0, QStringLiteral("k"),
            QStringLiteral("v"), c.type, QString::fromLatin1(c.field), {}, {});
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        if (*c.errorStart)
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.errorStart))) << c.name;
        else
            EXPECT_TRUE(error.isEmpty()) << c.name;
    }
    VXShortenerService service;
    QString error;
    EXPECT_TRUE(service
                    .shortenWithCustom2(kLink, [&](const QString&, const QString& e) { error = e; },
                                        {}, 0, {}, 0, {}, {}, 0, {}, {}, {})
                    .isEmpty());
    EXPECT_EQ(error, QStringLiteral("Endpoint is not configured"));
}

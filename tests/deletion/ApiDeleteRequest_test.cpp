// The HTTP API's delete request as it leaves: method, the Basic header only with both halves,
// the connection's headers (a line break in one refuses the request), and the delete body's
// form byte for byte with the raw answer's path in place of its placeholder.

#include "deletion/ApiDeleteRequest.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QByteArray kBoundary = "Boundary-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

QByteArray form(const QList<QPair<QByteArray, QByteArray>>& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields)
        out += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
               "\"\r\n\r\n" + value + "\r\n";
    return out + "--" + kBoundary + "--\r\n";
}

QByteArray bodyOf(const HttpRequest& request) {
    return request.body.data();
}

QList<QByteArray> headerNames(const HttpRequest& request) {
    QList<QByteArray> names;
    for (const auto& field : request.headers.fields())
        names << field.first;
    return names;
}

} // namespace

TEST(ApiDeleteRequest, TheDeleteBodyBecomesAFormWithTheRawAnswersPath) {
    struct Case {
        const char* what;
        QString rawBody, deleteBody;
        QByteArray body;
    };
    const Case cases[] = {
        {"placeholder and a plain member", QStringLiteral("https://api.test/abc/def.png"),
         QStringLiteral(R"({"file":"%raw.url.path%","mode":"x"})"),
         form({{"file", "abc/def.png"}, {"mode", "x"}})},
        {"a raw answer ending in a line feed, an encoded path",
         QStringLiteral("https://api.test/a%20b/c.png\n"),
         QStringLiteral(R"({"file":"%raw.url.path%"})"), form({{"file", "a b/c.png"}})},
        {"no raw answer: the placeholder stays", QString(),
         QStringLiteral(R"({"file":"%raw.url.path%"})"), form({{"file", "%raw.url.path%"}})},
        {"a raw answer that is no link: the placeholder stays", QStringLiteral("done"),
         QStringLiteral(R"({"file":"%raw.url.path%"})"), form({{"file", "%raw.url.path%"}})},
        {"the placeholder only as a whole value", QStringLiteral("https://api.test/p.png"),
         QStringLiteral(R"({"file":"x %raw.url.path%"})"), form({{"file", "x %raw.url.path%"}})},
        {"other values in their JSON form", QStringLiteral("https://api.test/p.png"),
         QStringLiteral(R"({"n":3,"ok":true,"list":[1,"a"]})"),
         form({{"list", R"([1,"a"])"}, {"n", "3"}, {"ok", "true"}})},
        {"a name that would end its quotes", QString(), QStringLiteral(R"({"a\"b":"v"})"),
         form({{"a%22b", "v"}})},
    };
    for (const Case& c : cases) {
        ApiDeleteSettings s;
        s.url = QStringLiteral("https://api.test/delete/1");
        s.method = QStringLiteral("POST");
        s.rawBody = c.rawBody;
        s.deleteBody = c.deleteBody;
        const ApiDeleteRequest r = ApiDeleteRequest::build(s, kBoundary);
        ASSERT_EQ(r.outcome, ApiDeleteRequest::Outcome::Ready) << c.what;
        EXPECT_EQ(r.request.method, QByteArray("POST")) << c.what;
        EXPECT_EQ(r.request.headers.valueOr("Content-Type"),
                  "multipart/form-data; boundary=" + kBoundary)
            << c.what;
        EXPECT_EQ(bodyOf(r.request), c.body) << c.what;
    }
}

TEST(ApiDeleteRequest, AGeneratedBoundaryIsBoundaryAndAnUpperCaseUuid) {
    ApiDeleteSettings s;
    s.url = QStringLiteral("https://api.test/d");
    s.method = QStringLiteral("DELETE");
    s.deleteBody = QStringLiteral(R"({"a":"b"})");
    const QByteArray type = ApiDeleteRequest::build(s).request.headers.valueOr("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=Boundary-")) << type.toStdString();
    const QByteArray uuid = type.mid(type.indexOf("Boundary-") + 9);
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
}

TEST(ApiDeleteRequest, BasicOnlyWithBothHalvesAndTheConnectionsHeaders) {
    struct Case {
        const char* what;
        QString user, password, headers;
        QList<QByteArray> names;
        int count;
    };
    const Case cases[] = {
        {"both halves",
         QStringLiteral("me"),
         QStringLiteral("pw"),
         QString(),
         {"Authorization"},
         -1},
        {"a user without password, two headers",
         QStringLiteral("me"),
         QString(),
         QStringLiteral(R"({"X-One":"1","X-Two":"2"})"),
         {"X-One", "X-Two"},
         2},
        {"a password without user", QString(), QStringLiteral("pw"), QString(), {}, -1},
        {"headers that do not parse add none",
         QString(),
         QString(),
         QStringLiteral("{nope"),
         {},
         -1},
    };
    for (const Case& c : cases) {
        ApiDeleteSettings s;
        s.url = QStringLiteral("https://api.test/d");
        s.method = QStringLiteral("DELETE");
        s.basicUsername = c.user;
        s.basicPassword = c.password;
        s.requestHeader = c.headers;
        const ApiDeleteRequest r = ApiDeleteRequest::build(s);
        ASSERT_EQ(r.outcome, ApiDeleteRequest::Outcome::Ready) << c.what;
        EXPECT_EQ(headerNames(r.request), c.names) << c.what;
        EXPECT_EQ(r.headerCount, c.count) << c.what;
        EXPECT_TRUE(r.request.body.isEmpty()) << c.what << ": no body without a delete body";
    }
    ApiDeleteSettings s;
    s.method = QStringLiteral("DELETE");
    s.basicUsername = QStringLiteral("me");
    s.basicPassword = QStringLiteral("p:w ä");
    EXPECT_EQ(ApiDeleteRequest::build(s).request.headers.valueOr("Authorization"),
              "Basic " + QByteArray("me:p:w ä").toBase64());
}

TEST(ApiDeleteRequest, ALineBreakInAHeaderOrABodyThatIsNoObjectRefusesTheRequest) {
    struct Case {
        const char* what;
        QString headers, deleteBody;
        ApiDeleteRequest::Outcome outcome;
    };
    const Case cases[] = {
        {"CR LF in a value", QStringLiteral(R"({"X-A":"1\r\nX-Evil: 2"})"), QString(),
         ApiDeleteRequest::Outcome::HeaderRefused},
        {"LF in a name", QStringLiteral(R"({"X\nB":"1"})"), QString(),
         ApiDeleteRequest::Outcome::HeaderRefused},
        {"NUL in a value", QStringLiteral(R"({"X-A":"a\u0000b"})"), QString(),
         ApiDeleteRequest::Outcome::HeaderRefused},
        {"no JSON", QString(), QStringLiteral("file=x"), ApiDeleteRequest::Outcome::BodyNotParsed},
        {"an array", QString(), QStringLiteral(R"(["x"])"),
         ApiDeleteRequest::Outcome::BodyNotParsed},
    };
    for (const Case& c : cases) {
        ApiDeleteSettings s;
        s.method = QStringLiteral("DELETE");
        s.requestHeader = c.headers;
        s.deleteBody = c.deleteBody;
        const ApiDeleteRequest r = ApiDeleteRequest::build(s);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_FALSE(r.problem.isEmpty()) << c.what;
    }
}

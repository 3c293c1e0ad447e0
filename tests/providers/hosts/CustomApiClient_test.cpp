// The user-defined HTTP API client against the custom-API fake: the request it builds from the
// connection (URL with the encoded file name, method, header and field templates, Basic
// credentials, file field) and the answer mapped to a link, a deletion link or an error.

#include "TestEnvironment.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeMultipart.h"
#include "providers/hosts/CustomApiClient.h"

#include <QSemaphore>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class CustomApi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        m_settings.requestUrl = m_server.url(QStringLiteral("/u/%filename%"));
        m_settings.requestMethod = QStringLiteral("PUT");
        m_settings.requestContentType = QStringLiteral("multipart/form-data");
        m_settings.requestFormField = QStringLiteral("upload");
        m_settings.responseContentType = QStringLiteral("JSON");
        m_settings.responseUrl = QStringLiteral("%files[0].url%");
        m_file = writeFile(QStringLiteral("a?b#c.png"), "PNG");
    }

    APIUploadResult upload(const QString& filename = QStringLiteral("a?b#c.png")) {
        auto client = std::make_shared<CustomApiClient>(m_settings);
        QSemaphore done;
        APIUploadResult result;
        client->uploadFileWithPath(m_file, filename, [&](const APIUploadResult& r) {
            result = r;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 20000));
        return result;
    }

    FakeHttpServer m_server;
    FakeCustomApi m_fake{m_server};
    CustomApiSettings m_settings;
    QString m_file;
};

} // namespace

TEST_F(CustomApi, BuildsTheRequestFromTheConnection) {
    m_settings.requestHeader =
        QStringLiteral(R"({"X-Name":"%filename%","X-Other":"%nothing%","X-N":2})");
    m_settings.requestBody = QStringLiteral(R"({"title":"up %filename%","album":"7"})");
    m_settings.deleteUrl = QStringLiteral("https://x/del/%files[0].url%");
    m_settings.basicUsername = QStringLiteral("me");
    m_settings.basicPassword = QStringLiteral("pw");
    m_fake.requireBasic(QStringLiteral("me"), QStringLiteral("pw"));
    const APIUploadResult r = upload();
    ASSERT_FALSE(r.error) << r.failureMessage.toStdString();
    EXPECT_EQ(r.link, QStringLiteral("https://x/1"));
    EXPECT_EQ(r.deletion, QStringLiteral("https://x/del/https://x/1"));
    EXPECT_EQ(r.rawBody, QStringLiteral("\n\nfiles: [{\"url\":\"https://x/1\"}]\n"));

    const FakeHttpRequest req = m_server.lastRequest();
    EXPECT_EQ(req.method, QByteArray("PUT"));
    EXPECT_EQ(req.path, QByteArray("/u/a%3Fb%23c.png"));
    EXPECT_EQ(req.header("X-Name").value_or(""), QByteArray("a?b#c.png"));
    EXPECT_EQ(req.header("X-Other").value_or("absent"), QByteArray(""));
    EXPECT_EQ(req.header("X-N").value_or(""), QByteArray("2"));
    const auto parts = parseMultipart(req);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3);
    EXPECT_EQ((*parts)[0].name + "=" + (*parts)[0].body, QByteArray("album=7"));
    EXPECT_EQ((*parts)[1].name + "=" + (*parts)[1].body, QByteArray("title=up a?b#c.png"));
    EXPECT_EQ((*parts)[2].name, QByteArray("upload"));
    EXPECT_EQ((*parts)[2].filename.value_or(""), QByteArray("a?b#c.png"));
    EXPECT_EQ((*parts)[2].body, QByteArray("PNG"));

    // Without the password no Basic header goes, and the fake refuses.
    m_settings.basicPassword.clear();
    const APIUploadResult refused = upload();
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain, QStringLiteral("api"));
    EXPECT_EQ(refused.error->code, 401);
    EXPECT_FALSE(m_server.lastRequest().header("Authorization"));
}

TEST_F(CustomApi, MapsEveryKindOfAnswer) {
    struct Case {
        const char* responseType;
        const char* responseUrl;
        FakeCustomApi::Answer kind;
        QByteArray body;
        int status;
        const char* link;        // empty: a failure
        const char* messagePart; // of the failure message
    } cases[] = {
        {"json", "%data.link%", FakeCustomApi::Answer::JsonObject,
         R"({"data":{"link":"https://h/l"}})", 200, "https://h/l", ""},
        {"Json", "%[1]%", FakeCustomApi::Answer::JsonArray, R"(["https://h/0","https://h/1"])", 201,
         "https://h/1", ""},
        {"text", "%raw%", FakeCustomApi::Answer::Text, "https://h/t", 200, "https://h/t", ""},
        {"json", "https://h/%nothing%", FakeCustomApi::Answer::JsonObject, "{}", 200, "https://h/",
         ""},
        {"json", "%nothing%", FakeCustomApi::Answer::JsonObject, "{}", 200, "",
         "Unable to replace placeholders in response URL."},
        {"text", "%raw%", FakeCustomApi::Answer::Text, "ftp://h/x", 200, "",
         "Response is not a URL:\n\nftp://h/x"},
        {"json", "%url%", FakeCustomApi::Answer::JsonObject, R"({"url":"http:///etc/passwd"})", 200,
         "", "Response is not a URL:\n\nhttp:///etc/passwd"},
        {"json", "%url%", FakeCustomApi::Answer::JsonObject, R"({"url":"https://h/a\rb"})", 200, "",
         "Response is not a URL:\n\nhttps://h/a\rb"},
        {"json", "%url%", FakeCustomApi::Answer::JsonObject, R"({"url":"https://h/404","b":"x"})",
         404, "", "\n\nb: x\nurl: https://h/404\n"},
    };
    for (const Case& c : cases) {
        m_settings.responseContentType = QString::fromLatin1(c.responseType);
        m_settings.responseUrl = QString::fromLatin1(c.responseUrl);
        m_fake.answer(c.kind, c.body, c.status);
        const APIUploadResult r = upload();
        if (*c.link) {
            EXPECT_FALSE(r.error) << c.responseUrl << ": " << r.failureMessage.toStdString();
            EXPECT_EQ(r.link, QString::fromLatin1(c.link));
        } else {
            ASSERT_TRUE(r.error) << c.responseUrl;
            EXPECT_EQ(r.failureMessage, QString::fromLatin1(c.messagePart));
            EXPECT_EQ(r.error->code, c.status == 404 ? 401 : 1);
        }
    }
}

TEST_F(CustomApi, RefusesWhatItCannotSendSafely) {
    const qsizetype before = m_server.requestCount();
    m_settings.requestContentType = QStringLiteral("application/json");
    APIUploadResult r = upload();
    ASSERT_TRUE(r.error);
    EXPECT_TRUE(r.failureMessage.contains("multipart/form-data"));

    m_settings.requestContentType = QStringLiteral("multipart/form-data");
    m_settings.requestHeader = QStringLiteral(R"({"X-Name":"%filename%"})");
    r = upload(QStringLiteral("evil\r\nX-Injected: 1.png"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(m_server.requestCount(), before);
}

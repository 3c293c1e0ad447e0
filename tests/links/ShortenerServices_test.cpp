// The fixed shortener services against their fakes: the exact request each one sends (path,
// query, credential header, JSON body), the short link on the clipboard in plain and Markdown
// form, and a second shortening of the same link served from the cache.
#include "TestEnvironment.h"
#include "fakes/FakeShortenerApis.h"
#include "links/VXShortenerService.h"
#include "platform/Dispatch.h"
#include "platform/MemoryClipboard.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

// A link whose "&", "=" and "#dec=" must arrive whole.
const QString kLink = QStringLiteral("https://files.example/a b.png?x=1&y=2#dec=k3y+/=");

struct ServiceCase {
    const char* name;
    qint64 choice;
    QList<QPair<const char*, QVariant>> settings;
    const char* path;
    QList<QPair<QString, QString>> query;
    QPair<QByteArray, QByteArray> credential;
    const char* body; // the JSON body, compact, with LINK in place of the link
    const char* shortLink;
};

QJsonObject expectedBody(const char* text) {
    QByteArray json(text);
    json.replace("LINK", QJsonDocument(QJsonObject{{QStringLiteral("l"), kLink}})
                             .toJson(QJsonDocument::Compact)
                             .mid(5)
                             .chopped(1));
    return QJsonDocument::fromJson(json).object();
}

const ServiceCase kCases[] = {
    {"Rebrandly",
     2,
     {{"rebrandly_apiKey", QStringLiteral("k&1")}},
     "/v1/links",
     {{QStringLiteral("apikey"), QStringLiteral("k&1")},
      {QStringLiteral("domain[fullName]"), QStringLiteral("rebrand.ly")}},
     {},
     R"({"apikey":"k&1","domain":{"fullName":"rebrand.ly"},"destination":LINK})",
     "https://rebrand.ly/rebrandly1"},
    {"Bitly",
     4,
     {{"bitly_accesstoken", QStringLiteral("tok")}},
     "/v4/bitlinks",
     {{QStringLiteral("domain"), QStringLiteral("bit.ly")}},
     {"Authorization", "tok"},
     R"({"domain":"bit.ly","long_url":LINK})",
     "https://bit.ly/bitly1"},
    {"Short.io",
     5,
     {{"shortio_accesstoken", QStringLiteral("sk")}, {"shortio_domain", QStringLiteral("s.io")}},
     "/links/public",
     {{QStringLiteral("domain"), QStringLiteral("s.io")}, {QStringLiteral("originalURL"), kLink}},
     {"Authorization", "sk"},
     R"({"domain":"s.io","originalURL":LINK})",
     "https://s.io/shortio1"},
    {"Kutt",
     6,
     {{"kuttit_apikey", QStringLiteral("kk")}, {"kuttit_domain", QStringLiteral("k.co")}},
     "/api/v2/links",
     {{QStringLiteral("domain"), QStringLiteral("k.co")}, {QStringLiteral("target"), kLink}},
     {"X-API-KEY", "kk"},
     R"({"domain":"k.co","target":LINK})",
     "https://kutt.it/kutt1"},
    {"Kutt without a domain",
     6,
     {{"kuttit_apikey", QStringLiteral("kk")}},
     "/api/v2/links",
     {{QString(), QString()}, {QStringLiteral("target"), kLink}}, // "?&target=…"
     {"X-API-KEY", "kk"},
     R"({"target":LINK})",
     "https://kutt.it/kutt1"},
    {"TinyURL",
     7,
     {{"tinyurl_apiKey", QStringLiteral("tt")}},
     "/create",
     {{QStringLiteral("domain"), QStringLiteral("tinyurl.com")}},
     {"Authorization", "Bearer tt"},
     R"({"domain":"tinyurl.com","url":LINK})",
     "https://tinyurl.com/tinyurl1"},
    {"Dub",
     9,
     {{"dub_apikey", QStringLiteral("dk")},
      {"dub_slug", QStringLiteral("my team")},
      {"dub_cloaking", true}},
     "/links",
     {{QStringLiteral("projectSlug"), QStringLiteral("my team")}},
     {"Authorization", "Bearer dk"},
     R"({"url":LINK,"domain":"dub.sh","rewrite":true})",
     "https://dub.sh/dub1"},
};

const char* const kSecureKeys[] = {"rebrandly_apiKey", "rebrandly_domain",    "bitly_accesstoken",
                                   "bitly_domain",     "shortio_accesstoken", "shortio_domain",
                                   "kuttit_apikey",    "kuttit_domain",       "tinyurl_apiKey",
                                   "tinyurl_domain",   "dub_apikey",          "dub_domain",
                                   "dub_slug",         "dub_cloaking"};

void PrintTo(const ServiceCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortenerServices : public ::testing::TestWithParam<ServiceCase> {
protected:
    void SetUp() override {
        SecureDefaults::standard().setSecret(QStringLiteral("shortener-test-secret"));
        for (const char* key : kSecureKeys)
            SecureDefaults::standard().remove(QString::fromLatin1(key));
        UserDefaults::standard().remove(QStringLiteral("shortenerCache"));
        ASSERT_TRUE(m_apis.start());
        m_apis.install();
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
    }
    void TearDown() override {
        dispatch::waitForGlobalQueues();
        Clipboard::setShared(nullptr);
        m_apis.uninstall();
        UserDefaults::standard().remove(QStringLiteral("shortener_5"));
    }

    QString copy(bool markdown) {
        VXShortenerService service;
        service.copySuccessUrl(kLink, true, {}, {}, markdown);
        dispatch::waitForGlobalQueues();
        waitUntil([] { return false; }, 50);
        return m_clipboard->text();
    }

    FakeShortenerApis m_apis;
    std::shared_ptr<MemoryClipboard> m_clipboard;
};

} // namespace

TEST_P(ShortenerServices, SendsTheDocumentedRequestAndCopiesTheShortLink) {
    const ServiceCase& c = GetParam();
    UserDefaults::standard().setInteger(QStringLiteral("shortener_5"), c.choice);
    for (const auto& [key, value] : c.settings)
        ASSERT_TRUE(SecureDefaults::standard().setObject(QString::fromLatin1(key), value).ok());

    const QString shortLink = QString::fromLatin1(c.shortLink);
    EXPECT_EQ(copy(true), QStringLiteral("[%1](%1)").arg(shortLink));
    ASSERT_EQ(m_apis.server().requestCount(), 1);
    const FakeHttpRequest r = m_apis.server().lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QByteArray(c.path));
    EXPECT_EQ(r.queryItems(), c.query) << r.query.toStdString();
    if (!c.credential.first.isEmpty()) {
        EXPECT_EQ(r.header(c.credential.first), c.credential.second);
    }
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(r.body).object(), expectedBody(c.body))
        << r.body.toStdString();

    // Another object, same link: the cache answers.
    EXPECT_EQ(copy(false), shortLink);
    EXPECT_EQ(m_apis.server().requestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Each, ShortenerServices, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
                             return name.toStdString();
                         });

TEST(ShortenerServicesWithoutSettings, GiveTheLinkBackWithoutARequest) {
    FakeShortenerApis apis;
    ASSERT_TRUE(apis.start());
    apis.install();
    VXShortenerService service;
    EXPECT_EQ(service.getRebrandlyShortenedUrl(kLink, {}, {}), kLink);
    EXPECT_EQ(service.getBitlyShortenedUrl(kLink, {}, {}), kLink);
    EXPECT_EQ(service.getShortioShortenedUrl(kLink, QStringLiteral("key"), {}), kLink);
    EXPECT_EQ(service.getTinyurlShortenedUrl(kLink, {}, {}), kLink);
    EXPECT_EQ(service.getDubShortenedUrl(kLink, {}, {}, {}, false), kLink);
    EXPECT_EQ(apis.server().requestCount(), 0);
    apis.uninstall();
}

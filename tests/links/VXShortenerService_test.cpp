// Copying and shortening a finished link: what reaches the clipboard and in which order, which
// shortener is asked, both caches, answers that are no links, and the maker's short-link service
// against its fake (signed request, Base64 for links that need it, values that arrive whole).
#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeTezloShortener.h"
#include "links/ShortenerSettings.h"
#include "links/VXShortenerService.h"
#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "platform/MemoryClipboard.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionDefaults.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <mutex>

using namespace sv;
using namespace sv::test;

namespace {

const QString kConstant = QString::fromLatin1(shortener::kTezloSigningConstant.fallback);

QString md5Hex(const QString& text) {
    return QString::fromLatin1(crypto::digest(crypto::DigestAlgorithm::Md5, text.toUtf8()).toHex());
}

class Shortening : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"shortener_5", "shortenerCache", "doNotCopyURLAfterUpload",
                                "tezlo_domain", "tezlo_long"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
        ASSERT_TRUE(m_tezlo.start());
        m_tezlo.install();
    }
    void TearDown() override {
        dispatch::waitForGlobalQueues();
        Clipboard::setShared(nullptr);
        UserDefaults::standard().remove(QStringLiteral("tezloShortenerEndpoint"));
    }

    // Runs one copy and waits until its background step and clipboard writes are done.
    QStringList copy(VXShortenerService& service, const QString& link, bool markdown = false,
                     const QString& fragment = {}, QStringList* calls = nullptr) {
        auto seen = std::make_shared<QStringList>();
        auto mutex = std::make_shared<std::mutex>();
        service.copySuccessUrl(
            link, true, fragment,
            [seen, mutex](const QString& s) {
                std::lock_guard l(*mutex);
                *seen << s;
            },
            markdown);
        dispatch::waitForGlobalQueues();
        waitUntil([] { return false; }, 50); // lets the queued clipboard writes run
        if (calls) {
            std::lock_guard l(*mutex);
            *calls = *seen;
        }
        return m_clipboard->textHistory();
    }

    static void choose(qint64 choice) {
        UserDefaults::standard().setInteger(QStringLiteral("shortener_5"), choice);
    }

    std::shared_ptr<MemoryClipboard> m_clipboard;
    FakeTezloShortener m_tezlo{kConstant};
};

} // namespace

TEST_F(Shortening, NoShortenerCopiesTheLinkAndThenItsMarkdownFormWithoutARequest) {
    VXShortenerService service;
    QStringList calls;
    const QStringList texts =
        copy(service, QStringLiteral("https://files.example/a.png"), true, {}, &calls);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("https://files.example/a.png"),
                                  QStringLiteral("[https://files.example/a.png]"
                                                 "(https://files.example/a.png)")}));
    EXPECT_EQ(calls, QStringList{QStringLiteral("https://files.example/a.png")});
    EXPECT_EQ(m_tezlo.server().requestCount(), 0);
    EXPECT_TRUE(UserDefaults::standard().dictForKey(QStringLiteral("shortenerCache")).isEmpty());
}

TEST_F(Shortening, PresignedMarkingAloneSendsNothingWhileForcingUsesTheMakersService) {
    struct Case {
        bool force;
        bool icloud;
        int requests;
    };
    for (const Case c : {Case{false, true, 0}, Case{true, false, 1}, Case{true, true, 1}}) {
        m_tezlo.server().clearRequests();
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
        VXShortenerService service;
        service.setForceShorten(c.force);
        service.setIcloudShorten(c.icloud);
        const QString link = QStringLiteral("https://b.s3.example/k?X-Amz-Signature=00ff");
        const QStringList texts = copy(service, link);
        EXPECT_EQ(m_tezlo.server().requestCount(), c.requests) << c.force << c.icloud;
        EXPECT_EQ(texts.last(), c.requests ? QStringLiteral("https://tezlo.link/abc123") : link);
    }
    EXPECT_TRUE(m_tezlo.problems().isEmpty()) << m_tezlo.problems().join(';').toStdString();
}

TEST_F(Shortening, MakersServiceGetsEachLinkWholeAndBase64OnlyWhereNeeded) {
    struct Case {
        const char* link;
        bool icloud;
        bool base64;
    };
    const Case cases[] = {
        {"https://files.example/a.png", false, false},
        {"https://files.example/p?a=1&b=2#dec=k3y+/=", false, false},
        {"https://files.example/with%20space.png", false, true},
        {"https://files.example/\xC3\xA9t\xC3\xA9.png", false, true},
        {"https://b.s3.example/k?X-Amz-Credential=a%2Fb&X-Amz-Signature=00", true, true},
    };
    choose(1);
    for (const Case& c : cases) {
        m_tezlo.server().clearRequests();
        VXShortenerService service;
        service.setIcloudShorten(c.icloud);
        const QString link = QString::fromUtf8(c.link);
        const auto result = service.getTezloShortenedUrl(link);
        ASSERT_TRUE(result.ok()) << c.link;
        EXPECT_EQ(result.value(), QStringLiteral("https://tezlo.link/abc123"));
        ASSERT_EQ(m_tezlo.server().requestCount(), 1);
        const FakeHttpRequest r = m_tezlo.server().lastRequest();
        EXPECT_EQ(r.queryValue(QStringLiteral("base64")).has_value(), c.base64) << c.link;
        EXPECT_FALSE(r.queryValue(QStringLiteral("secure")).has_value());
        EXPECT_EQ(m_tezlo.receivedLinks().last(), link);
    }
    EXPECT_TRUE(m_tezlo.problems().isEmpty()) << m_tezlo.problems().join(';').toStdString();
}

TEST_F(Shortening, MakersServiceSendsItsOptionsAndMapsACustomDomain) {
    UserDefaults::standard().setBool(QStringLiteral("tezlo_long"), true);
    UserDefaults::standard().setString(QStringLiteral("tezlo_domain"), QStringLiteral("go.me"));
    m_tezlo.setAnswer("https://tezlo.link/x1 https://tezlo.link/x2");
    VXShortenerService service;
    const auto result = service.getTezloShortenedUrl(QStringLiteral("https://files.example/a"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), QStringLiteral("http://go.me/x1 http://go.me/x2"));
    const FakeHttpRequest r = m_tezlo.server().lastRequest();
    EXPECT_EQ(r.queryValue(QStringLiteral("secure")), QStringLiteral("YES"));
    EXPECT_EQ(r.queryValue(QStringLiteral("domain")), QStringLiteral("go.me"));
}

TEST_F(Shortening, AnUnusableAnswerGivesTheLinkBackAndAnUnreachableServiceFails) {
    VXShortenerService service;
    const QString link = QStringLiteral("https://files.example/a");
    m_tezlo.setAnswer("<html>busy</html>");
    auto answer = service.getTezloShortenedUrl(link);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), link);

    m_tezlo.server().stop();
    answer = service.getTezloShortenedUrl(link);
    ASSERT_FALSE(answer.ok());
    EXPECT_TRUE(answer.error().message.startsWith(
        QStringLiteral("An error occurred while shortening the url")));
}

TEST_F(Shortening, AFailedShorteningLeavesTheLongLinkAndCachesNothing) {
    choose(1);
    m_tezlo.server().stop();
    VXShortenerService service;
    QStringList calls;
    const QString link = QStringLiteral("https://files.example/a?x=1&y=2");
    EXPECT_EQ(copy(service, link, true, {}, &calls), QStringList{link});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(m_clipboard->text(), link);
    EXPECT_TRUE(service.shortenedUrls().isEmpty());
    EXPECT_TRUE(UserDefaults::standard().dictForKey(QStringLiteral("shortenerCache")).isEmpty());
}

TEST_F(Shortening, BothCachesSpareASecondRequest) {
    choose(1);
    const QString link = QStringLiteral("https://files.example/a.png");
    VXShortenerService service;
    copy(service, link, false, QStringLiteral("k3y"));
    ASSERT_EQ(m_tezlo.server().requestCount(), 1);
    const QString withFragment = link + QStringLiteral("#k3y");
    EXPECT_EQ(m_tezlo.receivedLinks().last(), withFragment);
    EXPECT_EQ(service.shortenedUrls().value(withFragment),
              QStringLiteral("https://tezlo.link/abc123"));
    EXPECT_EQ(UserDefaults::standard()
                  .dictForKey(QStringLiteral("shortenerCache"))
                  .value(md5Hex(withFragment))
                  .toString(),
              QStringLiteral("https://tezlo.link/abc123"));

    // The same object copies its own result; a fresh one finds the persistent cache, even
    // after another shortener was chosen.
    EXPECT_EQ(copy(service, link, false, QStringLiteral("k3y")).last(),
              QStringLiteral("https://tezlo.link/abc123"));
    choose(4);
    VXShortenerService fresh;
    EXPECT_EQ(copy(fresh, withFragment).last(), QStringLiteral("https://tezlo.link/abc123"));
    EXPECT_EQ(m_tezlo.server().requestCount(), 1);

    // With no shortener the cache is not consulted.
    choose(0);
    VXShortenerService none;
    EXPECT_EQ(copy(none, withFragment).last(), withFragment);
}

TEST_F(Shortening, CopyingSwitchedOffStillShortensAndFillsTheCaches) {
    choose(1);
    UserDefaults::standard().setBool(QStringLiteral("doNotCopyURLAfterUpload"), true);
    VXShortenerService service;
    QStringList calls;
    EXPECT_TRUE(
        copy(service, QStringLiteral("https://files.example/b"), false, {}, &calls).isEmpty());
    EXPECT_EQ(calls, QStringList{QStringLiteral("https://tezlo.link/abc123")});
    EXPECT_EQ(UserDefaults::standard().dictForKey(QStringLiteral("shortenerCache")).size(), 1);
}

TEST_F(Shortening, AnUnknownChoiceCopiesNothingMoreAndCallsNoCompletion) {
    choose(42);
    VXShortenerService service;
    QStringList calls;
    const QString link = QStringLiteral("https://files.example/c");
    EXPECT_EQ(copy(service, link, false, {}, &calls), QStringList{link});
    EXPECT_TRUE(calls.isEmpty());
    auto direct = service.getShortenedURL(link);
    ASSERT_TRUE(direct.ok());
    EXPECT_TRUE(direct.value().isEmpty());
    EXPECT_EQ(m_tezlo.server().requestCount(), 0);
}

TEST_F(Shortening, AConnectionsOwnChoiceAppliesOnlyToThatConnection) {
    choose(0);
    ConnectionDefaults::standard().setInteger(1, QStringLiteral("shortener_5"),
                                              QStringLiteral("conn-a"));
    const QString link = QStringLiteral("https://files.example/d");
    VXShortenerService other;
    other.setConnectionId(QStringLiteral("conn-b"));
    EXPECT_EQ(other.getShortenedURL(link).value(), link);
    VXShortenerService global;
    EXPECT_EQ(global.getShortenedURL(link).value(), link);
    EXPECT_EQ(m_tezlo.server().requestCount(), 0);
    VXShortenerService own;
    own.setConnectionId(QStringLiteral("conn-a"));
    EXPECT_EQ(own.getShortenedURL(link).value(), QStringLiteral("https://tezlo.link/abc123"));
    ConnectionDefaults::standard().setInteger(0, QStringLiteral("shortener_5"),
                                              QStringLiteral("conn-a"));
}

TEST_F(Shortening, ADroppedTextReachesTheMakersServiceMarkedAsBase64) {
    choose(1);
    const QString link = QStringLiteral("some dropped text");
    const QString encoded = QString::fromLatin1(link.toUtf8().toBase64());
    VXShortenerService service;
    service.setForceShorten(true);
    service.setBase64Shorten(true);
    ASSERT_TRUE(service.getShortenedURL(encoded).ok());
    const FakeHttpRequest r = m_tezlo.server().lastRequest();
    EXPECT_EQ(r.queryValue(QStringLiteral("base64")), QStringLiteral("YES"));
    EXPECT_EQ(m_tezlo.receivedLinks().last(), link);
}

// Whatever a shortener answers that is no link stays out of the clipboard and the caches, and
// an answer too long for a link is not read to its end.
TEST_F(Shortening, AnswersThatAreNoLinksAreNeitherCopiedNorCached) {
    SecureDefaults& secure = SecureDefaults::standard();
    if (!secure.hasSecret())
        secure.setSecret(QStringLiteral("shortening-test-secret"));
    FakeHttpServer custom;
    ASSERT_TRUE(custom.start());
    ASSERT_TRUE(secure.setString(QStringLiteral("shortenerEndpoint"), custom.url("/s")));
    ASSERT_TRUE(secure.setString(QStringLiteral("shortenerParameter"), QStringLiteral("u")));
    ASSERT_TRUE(secure.setInteger(QStringLiteral("shortenerMethod"), 1));
    const QByteArray tenMegabytes = "https://s.t/" + QByteArray(10 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray answer;
    };
    const Case cases[] = {
        {"webcal", "webcal://evil.example/cal"},
        {"file", "file:///etc/passwd"},
        {"a link of two lines", "https://s.t/1\nfile:///etc/passwd"},
        {"10 MB", tenMegabytes},
    };
    const QString link = QStringLiteral("https://files.example/long.png");
    int round = 0;
    for (const qint64 choice : {1, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from shortener " + std::to_string(choice));
            choose(choice);
            m_tezlo.setAnswer(c.answer);
            custom.route("GET", "/s", FakeHttpResponse::text(200, c.answer));
            const QString each = link + QStringLiteral("?%1").arg(++round);
            // The long link is all that is copied or handed on (the maker's service gives it
            // back as its result, the custom engine gives up).
            VXShortenerService service;
            QStringList calls;
            const qsizetype before = m_clipboard->textHistory().size();
            const QStringList copied = copy(service, each, false, {}, &calls).mid(before);
            EXPECT_FALSE(copied.isEmpty());
            for (const QString& text : copied + calls + service.shortenedUrls().values())
                EXPECT_EQ(text.left(80).toStdString(), each.toStdString());
            const auto result = service.getShortenedURL(each);
            EXPECT_TRUE(!result || result.value() == each);
        }
    }
    EXPECT_EQ(m_tezlo.server().requestCount(), 8);
    EXPECT_EQ(custom.requestCount(), 8);
    EXPECT_TRUE(UserDefaults::standard().dictForKey(QStringLiteral("shortenerCache")).isEmpty());
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_LT(QFileInfo(UserDefaults::standard().filePath()).size(), 64 * 1024);

    // A cached entry that is no link is no short link either.
    UserDefaults::standard().setObject(QStringLiteral("shortenerCache"),
                                       Dict{{md5Hex(link), QStringLiteral("javascript:alert(1)")}});
    m_tezlo.setAnswer("https://tezlo.link/fine");
    choose(1);
    VXShortenerService service;
    EXPECT_EQ(service.getShortenedURL(link).value(), QStringLiteral("https://tezlo.link/fine"));
}

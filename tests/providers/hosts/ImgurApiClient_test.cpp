// The Imgur client against the image-host fake: the image with its title and the account's
// token, page and direct links and the deletion hash; a refused token renewed once and kept in
// the keyring before the image goes again; a keyring that cannot keep it; links that are none;
// the deletion; an abort that stops the transfer.

#include "TestEnvironment.h"
#include "fakes/FakeImageHost.h"
#include "platform/Keyring.h"
#include "platform/UserDefaults.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "providers/hosts/ImgurApiClient.h"

#include <QSemaphore>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Outcome {
    std::optional<Error> error;
    QString page, direct, hash;
};

class Imgur : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        m_keyring = std::make_shared<MemoryKeyring>();
        Keyring::setShared(m_keyring);
        auto& d = UserDefaults::standard();
        d.setString(hostaddresses::imgurApi().key, m_server.baseUrl());
        d.setString(hostaddresses::imgurPage().key, QStringLiteral("https://imgur.test"));
        d.setString(hostaddresses::kImgurClientId, QStringLiteral("client-1"));
        d.setString(hostaddresses::kImgurClientSecret, QStringLiteral("secret-1"));
        m_file = writeFile(QStringLiteral("pic.png"), "PNGDATA");
    }
    void TearDown() override { Keyring::setShared(nullptr); }

    std::shared_ptr<ImgurApiClient> client(const QString& access, const QString& refresh) {
        auto c = std::make_shared<ImgurApiClient>();
        c->setToken(access, refresh);
        c->setConnectionId(QStringLiteral("K1"));
        return c;
    }
    Outcome upload(const std::shared_ptr<ImgurApiClient>& c, ClientProgressBlock progress = {}) {
        QSemaphore done;
        Outcome o;
        c->uploadFileWithPath(
            m_file, QStringLiteral("my pic"),
            [&](const std::optional<Error>& e, const QString& p, const QString& d,
                const QString& h) {
                o = {e, p, d, h};
                done.release();
            },
            std::move(progress));
        EXPECT_TRUE(done.tryAcquire(1, 20000));
        return o;
    }
    QString stored(const char* suffix) {
        auto v = m_keyring->read(kKeyringService,
                                 QStringLiteral("connection-K1-") + QString::fromLatin1(suffix));
        return v && *v ? **v : QString();
    }

    FakeHttpServer m_server;
    FakeImageHost m_fake{m_server, FakeImageHost::Kind::Imgur, QStringLiteral("client-1")};
    std::shared_ptr<MemoryKeyring> m_keyring;
    QString m_file;
};

} // namespace

TEST_F(Imgur, UploadsIntoTheAccountAndRenewsARefusedTokenOnce) {
    Outcome o = upload(client(QStringLiteral("imgur-access-1"), QStringLiteral("imgur-refresh-1")));
    ASSERT_FALSE(o.error) << o.error->message.toStdString();
    EXPECT_EQ(o.page, QStringLiteral("https://imgur.test/im1"));
    EXPECT_EQ(o.direct, QStringLiteral("https://i.imgur.com/im1.png"));
    EXPECT_EQ(o.hash, QStringLiteral("dh-im1"));
    const FakeHttpRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.header("Authorization").value_or(""), QByteArray("Bearer imgur-access-1"));
    EXPECT_FALSE(sent.header("X-RapidAPI-Key"));
    const auto form = m_fake.lastForm();
    ASSERT_EQ(form.size(), 4);
    EXPECT_EQ(form[1].name + "=" + form[1].body, QByteArray("title=my pic"));
    EXPECT_EQ(form[2].name + "=" + form[2].body, QByteArray("description="));
    EXPECT_EQ(form[3].name, QByteArray("image"));
    EXPECT_TRUE(stored("imgur").isEmpty()) << "nothing renewed, nothing written";

    // A stale access token: renewed with the refresh token, kept, and the image sent again.
    m_server.clearRequests();
    o = upload(client(QStringLiteral("stale"), QStringLiteral("imgur-refresh-1")));
    ASSERT_FALSE(o.error) << o.error->message.toStdString();
    QList<QByteArray> paths;
    for (const FakeHttpRequest& r : m_server.requests())
        paths << r.method + " " + r.path;
    EXPECT_EQ(paths, (QList<QByteArray>{"POST /3/image", "POST /oauth2/token", "POST /3/image"}));
    EXPECT_EQ(stored("imgur"), QStringLiteral("imgur-access-1-renewed"));
    EXPECT_EQ(stored("imgur-refresh"), QStringLiteral("imgur-refresh-1-renewed"));

    // A refresh token that no longer works: the host's error, one renewal only.
    m_server.clearRequests();
    o = upload(client(QStringLiteral("stale"), QStringLiteral("revoked")));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(m_server.requestCount(), 2);
}

TEST_F(Imgur, AKeyringThatCannotKeepTheRenewalIsAnErrorAndTheGatewayGetsItsKey) {
    m_keyring->setFailing(true);
    Outcome o = upload(client(QStringLiteral("stale"), QStringLiteral("imgur-refresh-1")));
    ASSERT_TRUE(o.error);
    EXPECT_TRUE(o.error->message.contains("could not be kept in the keyring"))
        << o.error->message.toStdString();
    EXPECT_FALSE(o.error->message.contains("renewed-")) << "a token reached the message";
    m_keyring->setFailing(false);

    // Through the RapidAPI gateway (the configured host is the gateway's), its key goes along.
    auto& d = UserDefaults::standard();
    d.setString(hostaddresses::imgurRapidApi().key, m_server.baseUrl());
    d.setString(hostaddresses::kImgurRapidApiKey, QStringLiteral("rapid-key"));
    o = upload(client(m_fake.imgurAccessToken(), QStringLiteral("x")));
    ASSERT_FALSE(o.error);
    EXPECT_EQ(m_server.lastRequest().header("X-RapidAPI-Key").value_or(""),
              QByteArray("rapid-key"));

    // A refused token renewed through the gateway: the renewal carries the gateway's key and
    // host but no bearer token, and the image goes again with the renewed one.
    m_fake.setImgurTokens(QStringLiteral("gw-access"), QStringLiteral("gw-refresh"),
                          QStringLiteral("gw-user"));
    m_server.clearRequests();
    o = upload(client(QStringLiteral("stale"), QStringLiteral("gw-refresh")));
    ASSERT_FALSE(o.error) << o.error->message.toStdString();
    const QList<FakeHttpRequest> sent = m_server.requests();
    ASSERT_EQ(sent.size(), 3);
    const FakeHttpRequest& renewal = sent[1];
    EXPECT_EQ(renewal.method + " " + renewal.path, QByteArray("POST /oauth2/token"));
    EXPECT_EQ(renewal.header("X-RapidAPI-Key").value_or(""), QByteArray("rapid-key"));
    EXPECT_EQ(renewal.header("X-RapidAPI-Host").value_or(""),
              QUrl(m_server.baseUrl()).host().toUtf8());
    EXPECT_FALSE(renewal.header("Authorization"));
    EXPECT_EQ(sent[2].header("Authorization").value_or(""), QByteArray("Bearer gw-access-renewed"));
    EXPECT_EQ(stored("imgur"), QStringLiteral("gw-access-renewed"));
    d.remove(hostaddresses::imgurRapidApi().key);
}

TEST_F(Imgur, AnAnswerWhoseLinksAreNoHttpLinksIsAFailure) {
    auto c = client(QStringLiteral("imgur-access-1"), QStringLiteral("imgur-refresh-1"));
    for (const char* data : {R"({"id":"im2","link":"webcal://i.imgur.com/im2.png"})",
                             R"({"id":"im2","link":"https://i.imgur.com/a\nfile:///etc/passwd"})",
                             R"({"id":"im2\nx","link":"https://i.imgur.com/im2.png"})"}) {
        SCOPED_TRACE(data);
        m_fake.answerNextUpload(
            FakeHttpResponse::json(200, QByteArray(R"({"success":true,"data":)") + data + "}"));
        const Outcome o = upload(c);
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->message, QStringLiteral("Imgur returned no link for the upload."));
        EXPECT_TRUE(o.page.isEmpty() && o.direct.isEmpty());
    }
}

TEST_F(Imgur, DeletesByHashAndStopsWhenCancelled) {
    auto c = client(QStringLiteral("imgur-access-1"), QStringLiteral("imgur-refresh-1"));
    const QString hash = upload(c).hash;
    ASSERT_EQ(hash, QStringLiteral("dh-im1"));
    QSemaphore done;
    std::optional<Error> error{Error{}};
    const auto remove = [&] {
        c->deleteFileWithHash(hash, [&](const std::optional<Error>& e) {
            error = e;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 20000));
    };
    remove();
    EXPECT_FALSE(error);
    EXPECT_EQ(m_server.lastRequest().method + " " + m_server.lastRequest().path,
              QByteArray("DELETE /3/image/dh-im1"));
    // Gone now: Imgur's 404 is the error.
    remove();
    EXPECT_TRUE(error);
    EXPECT_EQ(m_fake.deletions(), (QStringList{hash, hash}));

    m_server.route("POST", "/3/image", [](const FakeHttpRequest&) {
        FakeHttpResponse r =
            FakeHttpResponse::json(200, R"({"data":{"id":"x","link":"https://i/x.png"}})");
        r.delayMs = 1500;
        return r;
    });
    Outcome o = upload(c, [c](double f) {
        if (f >= 1.0)
            c->cancelAllOperations();
    });
    EXPECT_TRUE(o.error);
    EXPECT_TRUE(o.page.isEmpty());
}

// Deletions from the image hosts and the user-defined HTTP API against their fakes: Flickr's
// signed flickr.photos.delete (no event on a failure, no status line unattended, its own alert
// for missing tokens), Imgur's DELETE by the stored hash and Horizon's delete link (neither
// capability reaches the activity log), and the HTTP API's request as the fake records it.

#include "DeletionFixture.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeFlickr.h"
#include "fakes/FakeImageHost.h"
#include "providers/hosts/HorizonClient.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "providers/hosts/ImgurApiClient.h"
#include "store/ConnectionSecrets.h"

#include <QSemaphore>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class HostDeletion : public DeletionFixture {
protected:
    void SetUp() override {
        DeletionFixture::SetUp();
        ASSERT_TRUE(m_server.start());
    }
    void TearDown() override {
        DeletionFixture::TearDown();
        for (const QString& key : m_defaults)
            UserDefaults::standard().remove(key);
    }
    void setDefault(const QString& key, const QString& value) {
        UserDefaults::standard().setString(key, value);
        m_defaults << key;
    }
    void storeSecret(const QString& key, const QString& type, const QString& secret,
                     SecretKind kind) {
        const Dict record{{QStringLiteral("key"), key}, {QStringLiteral("uploadMethod"), type}};
        ASSERT_TRUE(ConnectionSecrets::standard().write(record, secret, kind).ok());
    }
    QString png() {
        return file(QStringLiteral("a.png"), readFile(sourceDir() + "/tests/data/t.png"));
    }

    FakeHttpServer m_server;
    QStringList m_defaults;
};

} // namespace

TEST_F(HostDeletion, FlickrDeletesThePhotoAndWordsEachEndingItsOwnWay) {
    QString reason;
    if (!FakeFlickr::canCheckSignatures(&reason))
        GTEST_SKIP() << reason.toStdString();
    FakeFlickr fake(m_server, QStringLiteral("0123456789abcdef0123456789abcdef"),
                    QStringLiteral("fedcba9876543210"));
    for (const auto& [key, value] : fake.settings())
        setDefault(key, value);
    const QString key = addConnection(QStringLiteral("flickr"), {}, fake.accessToken());
    storeSecret(key, QStringLiteral("flickr"), fake.accessSecret(), SecretKind::TokenSecret);

    // Unattended: the icon only.
    auto record = addRecord(QStringLiteral("flickr"), key, QString());
    record->identifier = QStringLiteral("52000000009");
    ASSERT_TRUE(m_store->save().ok());
    auto outcome = remove(record, true, true);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_EQ(fake.deletedPhotos(), QStringList{"52000000009"});
    EXPECT_EQ(icons(), QStringList{"menu-success"});
    EXPECT_TRUE(statuses().isEmpty()) << statuses().join('|').toStdString();
    EXPECT_TRUE(m_notifications->bodies().isEmpty());
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();

    // Watched: the status line and the notification too.
    clearPosts();
    outcome = remove(addRecord(QStringLiteral("flickr"), key, QString()));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(statuses(), QStringList{"Successfully deleted!"});
    EXPECT_EQ(m_notifications->bodies(),
              QStringList{"The shared file has been successfully deleted from Flickr."});

    // A refused signature: the icon and the alert with Flickr's text, no event.
    ActivityLog::sharedInstance().clearEventsFromDatabase();
    storeSecret(key, QStringLiteral("flickr"), QStringLiteral("not-the-secret"),
                SecretKind::TokenSecret);
    clearPosts();
    outcome = remove(addRecord(QStringLiteral("flickr"), key, QString()));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(icons(), QStringList{"menu-error"});
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("An error occurred!"));
    EXPECT_TRUE(m_alerts->texts.last().startsWith(
        QStringLiteral("The shared file could not be deleted from Flickr: ")))
        << m_alerts->texts.last().toStdString();
    EXPECT_TRUE(events().filter(QStringLiteral("Failed to delete")).isEmpty());

    // No token secret: its own alert, even unattended, before anything is sent.
    storeSecret(key, QStringLiteral("flickr"), QString(), SecretKind::TokenSecret);
    const qsizetype requests = m_server.requestCount();
    clearPosts();
    outcome = remove(addRecord(QStringLiteral("flickr"), key, QString()), true, true);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("Required Flickr credentials missing"));
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("Please re-setup the Flickr connection in the preferences."));
    EXPECT_EQ(m_server.requestCount(), requests);
    EXPECT_TRUE(icons().isEmpty());
}

TEST_F(HostDeletion, ImgurDeletesByTheStoredHashAndTheHashStaysOutOfTheLogs) {
    FakeImageHost fake(m_server, FakeImageHost::Kind::Imgur, QStringLiteral("client-1"));
    setDefault(hostaddresses::imgurApi().key, m_server.baseUrl());
    setDefault(hostaddresses::kImgurClientId, QStringLiteral("client-1"));
    setDefault(hostaddresses::kImgurClientSecret, QStringLiteral("secret-1"));
    const QString key = addConnection(QStringLiteral("imgur"), {}, fake.imgurAccessToken());
    storeSecret(key, QStringLiteral("imgur"), QStringLiteral("imgur-refresh-1"),
                SecretKind::Refresh);
    auto client = std::make_shared<ImgurApiClient>();
    client->setToken(fake.imgurAccessToken(), QStringLiteral("imgur-refresh-1"));
    client->setConnectionId(key);
    QSemaphore done;
    QString hash;
    client->uploadFileWithPath(
        png(), QStringLiteral("a"),
        [&](const std::optional<Error>&, const QString&, const QString&, const QString& h) {
            hash = h;
            done.release();
        },
        {});
    ASSERT_TRUE(done.tryAcquire(1, 30000));
    ASSERT_FALSE(hash.isEmpty());
    const Dict payload{{QStringLiteral("deleteHash"), hash}};

    fake.answerNextDelete(FakeHttpResponse::json(500, R"({"success":false,"status":500})"));
    auto outcome = remove(addRecord(QStringLiteral("imgur"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("An error occurred!"));
    EXPECT_TRUE(m_alerts->texts.last().startsWith(
        QStringLiteral("The shared file could not be deleted from Imgur: ")));
    EXPECT_TRUE(events().contains(QStringLiteral("2 Failed to delete a.png from imgur test")))
        << events().join('\n').toStdString();
    for (const QString& e : events())
        EXPECT_FALSE(e.contains(hash)) << e.toStdString();

    outcome = remove(addRecord(QStringLiteral("imgur"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_EQ(fake.deletions(), (QStringList{hash, hash}));
    EXPECT_EQ(m_notifications->bodies().last(),
              QStringLiteral("The shared file has been successfully deleted from Imgur."));
}

TEST_F(HostDeletion, HorizonFetchesTheDeleteLinkWithoutTheKey) {
    FakeImageHost fake(m_server, FakeImageHost::Kind::Horizon, QStringLiteral("hz-key"));
    setDefault(hostaddresses::horizonApi().key, m_server.baseUrl());
    const QString key = addConnection(QStringLiteral("horizon"), {}, QStringLiteral("hz-key"));
    auto client =
        std::make_shared<HorizonClient>(QStringLiteral("hz-key"), [](double) { return true; });
    QSemaphore done;
    QString deleteLink;
    client->uploadFileWithPath(png(),
                               [&](bool, const QString&, const QString&, const QString& link) {
                                   deleteLink = link;
                                   done.release();
                               });
    ASSERT_TRUE(done.tryAcquire(1, 30000));
    ASSERT_TRUE(deleteLink.startsWith(m_server.baseUrl())) << deleteLink.toStdString();
    const Dict payload{{QStringLiteral("deleteUrl"), deleteLink}};

    auto outcome = remove(addRecord(QStringLiteral("horizon"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_EQ(fake.deletions(), QStringList{"h1"});

    // Deleted already: the host says so, the record stays, the event names the file.
    outcome = remove(addRecord(QStringLiteral("horizon"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from Horizon."));
    EXPECT_TRUE(events().contains(QStringLiteral("2 Failed to delete a.png from horizon test")))
        << events().join('\n').toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

namespace {

// The HTTP API's connection with a delete method and body.
// A custom API on `server`, which it deletes on too.
Dict apiFields(const QString& server, const QString& method, const QString& deleteBody,
               const QString& headers = {}) {
    return {{QStringLiteral("requestUrl"), server + QStringLiteral("/upload")},
            {QStringLiteral("requestMethod"), QStringLiteral("POST")},
            {QStringLiteral("requestContentType"), QStringLiteral("multipart/form-data")},
            {QStringLiteral("requestFormField"), QStringLiteral("file")},
            {QStringLiteral("responseUrl"), QStringLiteral("%raw%")},
            {QStringLiteral("deleteMethod"), method},
            {QStringLiteral("deleteBody"), deleteBody},
            {QStringLiteral("requestHeader"), headers},
            {QStringLiteral("basicUsername"), QStringLiteral("me")}};
}

} // namespace

TEST_F(HostDeletion, TheApiSendsItsFormWithTheRawAnswersPathAndDecidesByTheStatus) {
    FakeCustomApi fake(m_server);
    fake.requireBasic(QStringLiteral("me"), QStringLiteral("pw"));
    const QString key =
        addConnection(QStringLiteral("api"),
                      apiFields(m_server.baseUrl(), QStringLiteral("DELETE"),
                                QStringLiteral(R"({"file":"%raw.url.path%","mode":"x"})"),
                                QStringLiteral(R"({"X-Api-Key":"k1","X-Trace":"t"})")),
                      QStringLiteral("pw"));
    const Dict payload{
        {QStringLiteral("deleteHash"), m_server.url("/files/del-7")},
        {QStringLiteral("api_rawbody"), QStringLiteral("https://api.test/abc/def.png")}};

    auto outcome = remove(addRecord(QStringLiteral("api"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    ASSERT_EQ(fake.deletions().size(), 1);
    const FakeHttpRequest sent = fake.deletions().first();
    EXPECT_EQ(sent.method + " " + sent.path, QByteArray("DELETE /files/del-7"));
    EXPECT_EQ(sent.header("X-Api-Key"), std::optional<QByteArray>("k1"));
    EXPECT_EQ(sent.header("X-Trace"), std::optional<QByteArray>("t"));
    const QByteArray type = sent.header("Content-Type").value_or(QByteArray());
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=Boundary-")) << type.toStdString();
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    EXPECT_EQ(boundary.mid(9), boundary.mid(9).toUpper());
    EXPECT_EQ(sent.body,
              "--" + boundary +
                  "\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nabc/def.png\r\n"
                  "--" +
                  boundary +
                  "\r\nContent-Disposition: form-data; name=\"mode\"\r\n\r\nx\r\n"
                  "--" +
                  boundary + "--\r\n");
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
    EXPECT_EQ(m_notifications->bodies().last(),
              QStringLiteral("The shared file has been successfully deleted from the custom API."));

    // 404: the record stays; the alert ends with the body; the event names the file.
    fake.answerMethod("DELETE", 404, "no such file");
    outcome = remove(addRecord(QStringLiteral("api"), key, QString(), payload));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from the custom API: The "
                             "operation couldn’t be completed. (API error 404.), no such file"));
    EXPECT_TRUE(events().contains(QStringLiteral("2 Failed to delete a.png from api test")))
        << events().join('\n').toStdString();
}

TEST_F(HostDeletion, TheApiCountsAStatusAndReportsAnUnreachableServerAsZero) {
    FakeCustomApi fake(m_server);
    const QString key = addConnection(
        QStringLiteral("api"), apiFields(m_server.baseUrl(), QStringLiteral("POST"), QString()));
    struct Case {
        int status;
        bool removed;
    };
    for (const Case& c :
         {Case{200, true}, Case{204, true}, Case{299, true}, Case{300, false}, Case{500, false}}) {
        fake.answerMethod("POST", c.status);
        const auto outcome =
            remove(addRecord(QStringLiteral("api"), key, QString(),
                             {{QStringLiteral("deleteHash"), m_server.url("/files/x")}}));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->removeFromHistory, c.removed) << c.status;
    }
    // No body of its own without a delete body.
    ASSERT_FALSE(fake.deletions().isEmpty());
    EXPECT_FALSE(fake.deletions().first().header("Content-Type"));
    EXPECT_EQ(fake.deletions().first().bodySize, 0);

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString gone = addConnection(
        QStringLiteral("api"),
        apiFields(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("POST"), {}));
    const auto outcome = remove(addRecord(
        QStringLiteral("api"), gone, QString(),
        {{QStringLiteral("deleteHash"), QStringLiteral("http://127.0.0.1:%1/x").arg(port)}}));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_TRUE(m_alerts->texts.last().contains(QStringLiteral("(API error 0.)")))
        << m_alerts->texts.last().toStdString();
}

TEST_F(HostDeletion, AnApiDeleteBodyThatIsNoJsonEndsInItsAlertAndSendsNothing) {
    FakeCustomApi fake(m_server);
    const QString key =
        addConnection(QStringLiteral("api"), apiFields(m_server.baseUrl(), QStringLiteral("DELETE"),
                                                       QStringLiteral("file=x")));
    const auto outcome =
        remove(addRecord(QStringLiteral("api"), key, QString(),
                         {{QStringLiteral("deleteHash"), m_server.url("/files/x")}}),
               true, true);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_server.requestCount(), 0);
    ASSERT_EQ(m_alerts->titles, QStringList{"An error occurred!"});
    EXPECT_TRUE(m_alerts->texts.first().startsWith(
        QStringLiteral("The delete body JSON could not be parsed: ")));
    EXPECT_TRUE(icons().isEmpty());
    EXPECT_TRUE(events().filter(QStringLiteral("Failed")).isEmpty());

    // A header with a line break: refused before anything is sent as well.
    const QString header = addConnection(
        QStringLiteral("api"), apiFields(m_server.baseUrl(), QStringLiteral("DELETE"), QString(),
                                         QStringLiteral(R"({"X-A":"1\r\nX-Evil: 2"})")));
    const auto refused = remove(addRecord(QStringLiteral("api"), header, QString(),
                                          {{QStringLiteral("deleteHash"), m_server.url("/x")}}));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->removeFromHistory);
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_TRUE(m_alerts->texts.last().contains(QStringLiteral("holds a line break")));
}

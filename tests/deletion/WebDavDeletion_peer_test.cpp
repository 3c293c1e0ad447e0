// Deletions from the WebDAV family against Apache mod_dav (plain and, as the Fastmail Files
// host, over TLS) and the Nextcloud fake: the file and its landing page go (Fastmail's folder
// too), a file that is gone already keeps the record with the family's sentence.

#include "DeletionFixture.h"
#include "fakes/FakeNextcloud.h"
#include "peers/WebDavPeer.h"
#include "platform/HttpClient.h"
#include "providers/drives/WebDavAddresses.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class WebDavDeletion : public DeletionFixture {
protected:
    void start(bool tls) {
        WebDavPeer::Options options;
        options.tls = tls;
        m_peer = std::make_unique<WebDavPeer>(options);
        const Status s = m_peer->start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        if (tls)
            qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(m_peer->certificatePath()));
    }
    void TearDown() override {
        DeletionFixture::TearDown();
        qunsetenv("SV_EXTRA_CA_BUNDLE");
        UserDefaults::standard().remove(webdavaddresses::fastmailFilesHost().key);
    }
    // A page folder with its page and the file, as an upload with a landing page leaves them.
    void placePage(const QString& folder, const QString& name) {
        ASSERT_TRUE(m_peer->placeFile(folder + QStringLiteral("/index.html"), "<html>").ok());
        ASSERT_TRUE(m_peer->placeFile(folder + QLatin1Char('/') + name, "bytes").ok());
    }
    bool exists(const QString& relative) const {
        return QFileInfo::exists(m_peer->dataFolder() + QLatin1Char('/') + relative);
    }
    HistoryStore::UploadPtr pageRecord(const QString& type, const QString& key,
                                       const QString& folder, const QString& name) {
        auto record = addRecord(type, key, name);
        record->landingPageFolder = folder;
        EXPECT_TRUE(m_store->save().ok());
        return record;
    }

    std::unique_ptr<WebDavPeer> m_peer;
};

} // namespace

TEST_F(WebDavDeletion, APlainWebDavRecordAndItsLandingPageLeaveTheServer) {
    start(false);
    const QString key = addConnection(QStringLiteral("webdav"),
                                      {{QStringLiteral("webdav_server"), m_peer->url()},
                                       {QStringLiteral("webdav_username"), m_peer->user()},
                                       {QStringLiteral("webdav_url"), m_peer->url()}},
                                      m_peer->password());
    ASSERT_TRUE(m_peer->placeFile(QStringLiteral("a.png"), "bytes").ok());
    auto outcome = remove(addRecord(QStringLiteral("webdav"), key, QStringLiteral("a.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_FALSE(exists(QStringLiteral("a.png")));
    EXPECT_EQ(m_notifications->bodies().last(),
              QStringLiteral("The shared file has been successfully deleted from the WebDAV "
                             "server."));

    placePage(QStringLiteral("page1"), QStringLiteral("b.png"));
    outcome = remove(pageRecord(QStringLiteral("webdav"), key, QStringLiteral("page1"),
                                QStringLiteral("b.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_FALSE(exists(QStringLiteral("page1/b.png")));
    EXPECT_FALSE(exists(QStringLiteral("page1/index.html")));
    EXPECT_TRUE(exists(QStringLiteral("page1"))) << "the plain type leaves the folder";

    // Gone already: the server says 404 and the sentence names the server its own way.
    outcome = remove(addRecord(QStringLiteral("webdav"), key, QStringLiteral("a.png")));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->titles.last(), QStringLiteral("An error occurred!"));
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from WebDAV Server."));
    EXPECT_TRUE(events().contains(QStringLiteral("2 Failed to delete a.png from webdav test")))
        << events().join('\n').toStdString();
}

TEST_F(WebDavDeletion, FastmailRemovesTheFileThePageAndTheFolderOverTls) {
    start(true);
    UserDefaults::standard().setString(webdavaddresses::fastmailFilesHost().key,
                                       QStringLiteral("127.0.0.1:%1").arg(m_peer->port()));
    const QString key =
        addConnection(QStringLiteral("fastmail"),
                      {{QStringLiteral("webdav_server"), QStringLiteral("shots")},
                       {QStringLiteral("webdav_username"), m_peer->user()},
                       {QStringLiteral("webdav_url"), m_peer->url(QStringLiteral("shots"))}},
                      m_peer->password());
    placePage(QStringLiteral("shots/page2"), QStringLiteral("c.png"));
    const auto outcome = remove(pageRecord(QStringLiteral("fastmail"), key, QStringLiteral("page2"),
                                           QStringLiteral("c.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory)
        << outcome->reason.toStdString() << m_peer->logTail().toStdString();
    EXPECT_FALSE(exists(QStringLiteral("shots/page2"))) << m_peer->logTail().toStdString();
    EXPECT_TRUE(exists(QStringLiteral("shots")));
    EXPECT_EQ(m_notifications->bodies().size(), 3);
    EXPECT_EQ(m_notifications->bodies().last(),
              QStringLiteral("The shared file has been successfully deleted from Fastmail Files."));
}

TEST_F(WebDavDeletion, NextcloudDeletesInTheUsersFilesArea) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeNextcloud cloud(server, QStringLiteral("ann"), QStringLiteral("nc pw"));
    const QString key =
        addConnection(QStringLiteral("nextcloud"),
                      {{QStringLiteral("webdav_server"), server.url(QStringLiteral("/"))},
                       {QStringLiteral("webdav_username"), QStringLiteral("ann")},
                       {QStringLiteral("webdav_folder"), QStringLiteral("Shots")}},
                      QStringLiteral("nc pw"));
    HttpRequest put("PUT", server.url(QStringLiteral("/remote.php/dav/files/ann/Shots/d.png")));
    put.headers.set("Authorization", "Basic " + QByteArray("ann:nc pw").toBase64());
    put.body = HttpBody::fromData("png");
    const auto placed = HttpClient().perform(put);
    ASSERT_TRUE(placed && placed->status == 201);

    auto outcome = remove(addRecord(QStringLiteral("nextcloud"), key, QStringLiteral("d.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_TRUE(
        cloud.log().contains(QStringLiteral("DELETE /remote.php/dav/files/ann/Shots/d.png")))
        << cloud.log().join('\n').toStdString();
    EXPECT_FALSE(cloud.file(QStringLiteral("Shots/d.png")));

    outcome = remove(addRecord(QStringLiteral("nextcloud"), key, QStringLiteral("d.png")));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_EQ(m_alerts->texts.last(),
              QStringLiteral("The shared file could not be deleted from Nextcloud."));
    EXPECT_TRUE(cloud.problems().isEmpty()) << cloud.problems().join('\n').toStdString();
}

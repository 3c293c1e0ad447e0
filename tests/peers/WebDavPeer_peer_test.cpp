// Apache mod_dav on loopback: WebDAV methods with curl, Basic authentication, HTTPS, stopping.
#include "PeerSupport.h"
#include "TestEnvironment.h"
#include "WebDavPeer.h"

#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray raw;
};

Reply curl(const WebDavPeer& peer, QStringList arguments, const QString& password = {}) {
    static int replies = 0;
    const QString body = writeFile(QStringLiteral("reply-%1").arg(++replies), {});
    QStringList all{QStringLiteral("--silent"),
                    QStringLiteral("--show-error"),
                    QStringLiteral("--max-time"),
                    QStringLiteral("30"),
                    QStringLiteral("--output"),
                    body,
                    QStringLiteral("--write-out"),
                    QStringLiteral("%{http_code}"),
                    QStringLiteral("--user"),
                    peer.user() + QLatin1Char(':') +
                        (password.isNull() ? peer.password() : password)};
    if (peer.tls())
        all << QStringLiteral("--cacert") << peer.certificatePath();
    const ToolRun r = runTool(QStringLiteral("curl"), all + arguments);
    return {r.exitCode == 0 ? r.out.right(3).toInt() : -1, readFile(body), r.out};
}

std::string explain(const Reply& r, const WebDavPeer& peer) {
    return (QStringLiteral("HTTP %1\n").arg(r.status) + QString::fromUtf8(r.body + "\n" + r.raw) +
            QStringLiteral("\n--- peer log ---\n") + peer.logTail())
        .toStdString();
}

class WebDavPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status s = m_peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    }
    WebDavPeer m_peer;
};

TEST_F(WebDavPeerTest, CollectionsUploadsAndDownloads) {
    const Reply made = curl(m_peer, {QStringLiteral("-X"), QStringLiteral("MKCOL"),
                                     m_peer.url(QStringLiteral("shots/"))});
    ASSERT_EQ(made.status, 201) << explain(made, m_peer);
    EXPECT_TRUE(QFileInfo(m_peer.dataFolder() + QStringLiteral("/shots")).isDir());
    const Reply again = curl(m_peer, {QStringLiteral("-X"), QStringLiteral("MKCOL"),
                                      m_peer.url(QStringLiteral("shots/"))});
    EXPECT_EQ(again.status, 405) << "the collection exists already";
    const Reply orphan = curl(m_peer, {QStringLiteral("-X"), QStringLiteral("MKCOL"),
                                       m_peer.url(QStringLiteral("no/parent/"))});
    EXPECT_EQ(orphan.status, 409) << "MKCOL does not create parents";

    QByteArray content;
    for (int i = 0; i < 250000; ++i)
        content += char(i * 31 % 256);
    const QString local = writeFile(QStringLiteral("shot.png"), content);
    const QString target = m_peer.url(QStringLiteral("shots/a%20shot%20%C3%A4.png"));
    const Reply put = curl(m_peer, {QStringLiteral("-T"), local, target});
    ASSERT_EQ(put.status, 201) << explain(put, m_peer);
    EXPECT_EQ(readFile(m_peer.dataFolder() + QStringLiteral("/shots/a shot ä.png")), content);
    const Reply replaced = curl(m_peer, {QStringLiteral("-T"), local, target});
    EXPECT_EQ(replaced.status, 204) << explain(replaced, m_peer);

    const Reply get = curl(m_peer, {target});
    EXPECT_EQ(get.status, 200) << explain(get, m_peer);
    EXPECT_EQ(get.body, content);

    const Reply listing =
        curl(m_peer, {QStringLiteral("-X"), QStringLiteral("PROPFIND"), QStringLiteral("-H"),
                      QStringLiteral("Depth: 1"), m_peer.url(QStringLiteral("shots/"))});
    EXPECT_EQ(listing.status, 207) << explain(listing, m_peer);
    EXPECT_TRUE(listing.body.contains("/shots/a%20shot%20%c3%a4.png") ||
                listing.body.contains("/shots/a%20shot%20%C3%A4.png"))
        << listing.body.toStdString();
}

TEST_F(WebDavPeerTest, PlacedFilesCanBeMovedAndDeleted) {
    ASSERT_TRUE(m_peer.placeFile(QStringLiteral("old/file.txt"), "placed\n").ok());
    const Reply moved =
        curl(m_peer, {QStringLiteral("-X"), QStringLiteral("MOVE"), QStringLiteral("-H"),
                      QStringLiteral("Destination: ") + m_peer.url(QStringLiteral("renamed.txt")),
                      m_peer.url(QStringLiteral("old/file.txt"))});
    EXPECT_EQ(moved.status, 201) << explain(moved, m_peer);
    EXPECT_EQ(readFile(m_peer.dataFolder() + QStringLiteral("/renamed.txt")), "placed\n");
    const Reply deleted = curl(m_peer, {QStringLiteral("-X"), QStringLiteral("DELETE"),
                                        m_peer.url(QStringLiteral("old/"))});
    EXPECT_EQ(deleted.status, 204) << explain(deleted, m_peer);
    EXPECT_FALSE(QFileInfo::exists(m_peer.dataFolder() + QStringLiteral("/old")));
}

TEST_F(WebDavPeerTest, AWrongPasswordIsRefused) {
    const QString local = writeFile(QStringLiteral("x.txt"), "x\n");
    const Reply r = curl(m_peer, {QStringLiteral("-T"), local, m_peer.url(QStringLiteral("x.txt"))},
                         QStringLiteral("wrong"));
    EXPECT_EQ(r.status, 401) << explain(r, m_peer);
    EXPECT_FALSE(QFileInfo::exists(m_peer.dataFolder() + QStringLiteral("/x.txt")));
}

TEST(WebDavPeer, HttpsWithThePeersCertificate) {
    WebDavPeer::Options options;
    options.tls = true;
    WebDavPeer peer(options);
    Status s = peer.start();
    ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    EXPECT_TRUE(peer.url().startsWith(QStringLiteral("https://127.0.0.1:")));
    const QString local = writeFile(QStringLiteral("secure.txt"), "over https\n");
    const Reply put =
        curl(peer, {QStringLiteral("-T"), local, peer.url(QStringLiteral("secure.txt"))});
    EXPECT_EQ(put.status, 201) << explain(put, peer);
    EXPECT_EQ(readFile(peer.dataFolder() + QStringLiteral("/secure.txt")), "over https\n");
    // Without the certificate as authority the handshake fails.
    const ToolRun untrusted =
        runTool(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--max-time"),
                                         QStringLiteral("30"), peer.url()});
    EXPECT_EQ(untrusted.exitCode, 60);
}

TEST(WebDavPeer, StopsCleanly) {
    qint64 pid = 0;
    quint16 port = 0;
    QString folder;
    {
        WebDavPeer peer;
        Status s = peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        pid = peer.pid();
        port = peer.port();
        folder = peer.folder();
        const Reply root =
            curl(peer, {QStringLiteral("-X"), QStringLiteral("PROPFIND"), QStringLiteral("-H"),
                        QStringLiteral("Depth: 0"), peer.url()});
        EXPECT_EQ(root.status, 207) << "a worker served a request; " << explain(root, peer);
    }
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_FALSE(loopbackPortAnswers(port, 500));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

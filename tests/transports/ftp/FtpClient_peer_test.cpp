// The FTP client over libcurl against pure-ftpd: folders, uploads, progress and stopping, and
// the refusals that keep line breaks off the control connection.

#include "TestEnvironment.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "transports/QtPrinters.h"
#include "transports/ftp/FtpClient.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class FtpClientTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!runsAsRoot())
            GTEST_SKIP() << "pure-ftpd must be started as root";
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        ASSERT_TRUE(m_peer.placeFile(QStringLiteral("keep/.keep"), "keep\n").ok());
    }

    FtpClientSettings settings() const {
        FtpClientSettings s;
        s.host = m_peer.host();
        s.port = m_peer.port();
        s.username = m_peer.user();
        s.password = m_peer.password();
        s.authTls = GetParam();
        s.extraCaBundlePath = m_peer.certificatePath();
        return s;
    }
    QString served(const QString& relative) const {
        return m_peer.dataFolder() + QLatin1Char('/') + relative;
    }

    FtpPeer m_peer;
};

TEST_P(FtpClientTest, WalksFoldersAndUploadsWhereItStands) {
    FtpClient client(settings());
    const QString local = writeFile(QStringLiteral("x.bin"), QByteArray(70000, 'x') + "\r\n");
    EXPECT_EQ(client.putFile(local, QStringLiteral("x.bin")).error().code, FtpClient::NotConnected);
    ASSERT_TRUE(client.connect().ok()) << client.lastErrorText().toStdString();
    EXPECT_TRUE(client.isConnected());

    const Status missing = client.changeRemoteDir(QStringLiteral("missing"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(client.lastErrorText().contains(QLatin1String("550")))
        << client.lastErrorText().toStdString();
    EXPECT_EQ(client.currentRemoteDir(), QString()) << "a failed change stays where it was";

    ASSERT_TRUE(client.createRemoteDir(QStringLiteral("a")).ok());
    EXPECT_FALSE(client.createRemoteDir(QStringLiteral("a")).ok()) << "it exists already";
    ASSERT_TRUE(client.changeRemoteDir(QStringLiteral("a")).ok());
    ASSERT_TRUE(client.createRemoteDir(QStringLiteral("b c")).ok());
    ASSERT_TRUE(client.changeRemoteDir(QStringLiteral("b c")).ok());
    EXPECT_EQ(client.currentRemoteDir(), QStringLiteral("a/b c"));
    ASSERT_TRUE(client.putFile(local, QStringLiteral("ünï cödé %41.bin")).ok())
        << client.lastErrorText().toStdString();
    EXPECT_EQ(readFile(served(QStringLiteral("a/b c/ünï cödé %41.bin"))), readFile(local));

    // Absolute folders, "..", and names with a folder part.
    ASSERT_TRUE(client.changeRemoteDir(QStringLiteral("/keep")).ok());
    EXPECT_EQ(client.currentRemoteDir(), QStringLiteral("/keep"));
    ASSERT_TRUE(client.putFile(local, QStringLiteral("../a/top.bin")).ok());
    EXPECT_TRUE(QFileInfo::exists(served(QStringLiteral("a/top.bin"))));
    ASSERT_TRUE(client.changeRemoteDir(QStringLiteral("..")).ok());
    EXPECT_EQ(client.currentRemoteDir(), QStringLiteral("/"));
    client.resetRemoteDir();
    EXPECT_EQ(client.currentRemoteDir(), QString());

    client.disconnect();
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.changeRemoteDir(QStringLiteral("a")).ok());
}

TEST_P(FtpClientTest, ReportsProgressOfTheWholeFileAndStopsWhenAsked) {
    const QByteArray content(5 * 1024 * 1024 + 17, 'p');
    const QString local = writeFile(QStringLiteral("p.bin"), content);
    FtpClient client(settings());
    ASSERT_TRUE(client.connect().ok()) << client.lastErrorText().toStdString();
    qint64 lastSent = -1, lastTotal = -1;
    bool backwards = false;
    client.setProgress([&](qint64 sent, qint64 total) {
        backwards = backwards || (total > 0 && sent < lastSent);
        if (total > 0) {
            lastSent = sent;
            lastTotal = total;
        }
        return true;
    });
    ASSERT_TRUE(client.largeFileUpload(local, QStringLiteral("p.bin"), 10485760).ok())
        << client.lastErrorText().toStdString();
    EXPECT_EQ(lastTotal, content.size());
    EXPECT_EQ(lastSent, content.size());
    EXPECT_FALSE(backwards);
    EXPECT_EQ(readFile(served(QStringLiteral("p.bin"))), content);

    client.setProgress([](qint64 sent, qint64) { return sent == 0; });
    const Status stopped = client.largeFileUpload(local, QStringLiteral("q.bin"), 1073741824);
    EXPECT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().code, FtpClient::Stopped);
    EXPECT_TRUE(client.wasStopped());
    EXPECT_NE(readFile(served(QStringLiteral("q.bin"))), content);

    // A stop is possible before the first byte too, while connecting.
    FtpClient early(settings());
    early.setProgress([](qint64, qint64) { return false; });
    EXPECT_EQ(early.connect().error().code, FtpClient::Stopped);
    EXPECT_FALSE(early.isConnected());
}

TEST_P(FtpClientTest, NothingWithALineBreakReachesTheServer) {
    FtpClient client(settings());
    ASSERT_TRUE(client.connect().ok()) << client.lastErrorText().toStdString();
    const QString local = writeFile(QStringLiteral("l.bin"), "l\n");
    for (const QString& name :
         {QStringLiteral("x\r\nDELE keep/.keep"), QStringLiteral("x\nRMD keep"),
          QStringLiteral("x") + QChar(0) + QStringLiteral("y")}) {
        EXPECT_EQ(client.createRemoteDir(name).error().code, FtpClient::InvalidName);
        EXPECT_EQ(client.changeRemoteDir(name).error().code, FtpClient::InvalidName);
        EXPECT_EQ(client.putFile(local, name).error().code, FtpClient::InvalidName);
    }
    EXPECT_EQ(readFile(served(QStringLiteral("keep/.keep"))), "keep\n");

    FtpClientSettings bad = settings();
    bad.username += QStringLiteral("\r\nSITE x");
    FtpClient login(bad);
    EXPECT_EQ(login.connect().error().code, FtpClient::InvalidName);
}

TEST_P(FtpClientTest, AWrongPasswordOrAnUntrustedServerFailsTheLogin) {
    FtpClientSettings wrong = settings();
    wrong.password = QStringLiteral("wrong");
    FtpClient client(wrong);
    EXPECT_FALSE(client.connect().ok());
    EXPECT_TRUE(client.lastErrorText().contains(QLatin1String("530")))
        << client.lastErrorText().toStdString();
    EXPECT_FALSE(client.lastErrorText().contains(m_peer.password()));
    EXPECT_FALSE(client.lastErrorText().contains(QLatin1String("wrong")));
    if (GetParam()) {
        FtpClientSettings untrusted = settings();
        untrusted.extraCaBundlePath.clear();
        FtpClient strict(untrusted);
        EXPECT_FALSE(strict.connect().ok());
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, FtpClientTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

} // namespace

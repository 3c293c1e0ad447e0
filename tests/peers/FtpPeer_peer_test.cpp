// pure-ftpd on loopback: plain and explicit-TLS uploads with curl, folders, logins, stopping.
#include "FtpPeer.h"
#include "PeerSupport.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <csignal>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    // Line ends that an ASCII-mode transfer would rewrite.
    return bytes + "\r\n\n\r" + QByteArray(1, '\0');
}

enum class Client { Plain, Tls };

ToolRun curl(const FtpPeer& peer, Client client, QStringList arguments,
             const QString& password = {}) {
    QStringList base{QStringLiteral("--silent"),
                     QStringLiteral("--show-error"),
                     QStringLiteral("--max-time"),
                     QStringLiteral("30"),
                     QStringLiteral("--user"),
                     peer.user() + QLatin1Char(':') +
                         (password.isNull() ? peer.password() : password)};
    if (client == Client::Tls)
        base << QStringLiteral("--ssl-reqd") << QStringLiteral("--cacert")
             << peer.certificatePath();
    return runTool(QStringLiteral("curl"), base + arguments);
}

std::string explain(const ToolRun& r, const FtpPeer& peer) {
    return (QString::fromUtf8(r.out) + QStringLiteral("\n--- peer log ---\n") + peer.logTail())
        .toStdString();
}

#define SKIP_UNLESS_FTP_CAN_RUN()                                                                  \
    if (!runsAsRoot())                                                                             \
    GTEST_SKIP() << "pure-ftpd must be started as root"

class FtpPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_UNLESS_FTP_CAN_RUN();
        Status s = m_peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    }
    FtpPeer m_peer;
};

TEST_F(FtpPeerTest, APlainUploadArrivesByteIdenticalThroughThePassiveRange) {
    EXPECT_TRUE(m_peer.banner().startsWith("220")) << m_peer.banner().toStdString();
    const QByteArray content = randomBytes(300 * 1024);
    const QString local = writeFile(QStringLiteral("binary upload.bin"), content);
    const ToolRun r = curl(m_peer, Client::Plain,
                           {QStringLiteral("--verbose"), QStringLiteral("-T"), local,
                            m_peer.url(QStringLiteral("name%20with%20spaces.bin"))});
    ASSERT_EQ(r.exitCode, 0) << explain(r, m_peer);
    EXPECT_EQ(readFile(m_peer.dataFolder() + QStringLiteral("/name with spaces.bin")), content);

    // The data connection went to the announced range on loopback.
    const QRegularExpression passive(QStringLiteral(R"(Connecting to 127\.0\.0\.1 .*port (\d+))"));
    const auto match = passive.match(QString::fromUtf8(r.out));
    ASSERT_TRUE(match.hasMatch()) << r.out.toStdString();
    const int dataPort = match.captured(1).toInt();
    EXPECT_GE(dataPort, m_peer.passivePortMin());
    EXPECT_LE(dataPort, m_peer.passivePortMax());
}

TEST_F(FtpPeerTest, AnExplicitTlsUploadTrustsOnlyThePeersCertificate) {
    const QByteArray content = randomBytes(64 * 1024);
    const QString local = writeFile(QStringLiteral("tls.bin"), content);
    const ToolRun r = curl(m_peer, Client::Tls,
                           {QStringLiteral("-T"), local, m_peer.url(QStringLiteral("tls.bin"))});
    ASSERT_EQ(r.exitCode, 0) << explain(r, m_peer);
    EXPECT_EQ(readFile(m_peer.dataFolder() + QStringLiteral("/tls.bin")), content);

    // Without the certificate as authority the handshake is refused: TLS really was in use.
    const ToolRun untrusted =
        runTool(QStringLiteral("curl"),
                {QStringLiteral("--silent"), QStringLiteral("--ssl-reqd"),
                 QStringLiteral("--max-time"), QStringLiteral("30"), QStringLiteral("--user"),
                 m_peer.user() + QLatin1Char(':') + m_peer.password(), QStringLiteral("-T"), local,
                 m_peer.url(QStringLiteral("untrusted.bin"))});
    EXPECT_EQ(untrusted.exitCode, 60) << "curl: peer certificate cannot be authenticated";
    EXPECT_FALSE(QFileInfo::exists(m_peer.dataFolder() + QStringLiteral("/untrusted.bin")));
}

TEST_F(FtpPeerTest, MissingFoldersAreCreatedOnRequest) {
    const QString local = writeFile(QStringLiteral("deep.txt"), "deep\n");
    const QString target = m_peer.url(QStringLiteral("one/two/three/deep.txt"));
    const ToolRun without = curl(m_peer, Client::Plain, {QStringLiteral("-T"), local, target});
    EXPECT_NE(without.exitCode, 0) << "the folders do not exist yet";
    const ToolRun with =
        curl(m_peer, Client::Tls,
             {QStringLiteral("--ftp-create-dirs"), QStringLiteral("-T"), local, target});
    ASSERT_EQ(with.exitCode, 0) << explain(with, m_peer);
    EXPECT_EQ(readFile(m_peer.dataFolder() + QStringLiteral("/one/two/three/deep.txt")), "deep\n");
}

TEST_F(FtpPeerTest, PlacedFilesCanBeFetchedAndReplaced) {
    ASSERT_TRUE(m_peer.placeFile(QStringLiteral("seeded/old.txt"), "old\n").ok());
    const ToolRun fetched =
        curl(m_peer, Client::Plain, {m_peer.url(QStringLiteral("seeded/old.txt"))});
    ASSERT_EQ(fetched.exitCode, 0) << explain(fetched, m_peer);
    EXPECT_EQ(fetched.out, "old\n");

    const QString local = writeFile(QStringLiteral("new.txt"), "new\n");
    const ToolRun replaced =
        curl(m_peer, Client::Plain,
             {QStringLiteral("-T"), local, m_peer.url(QStringLiteral("seeded/old.txt"))});
    ASSERT_EQ(replaced.exitCode, 0) << explain(replaced, m_peer);
    EXPECT_EQ(readFile(m_peer.dataFolder() + QStringLiteral("/seeded/old.txt")), "new\n");

    EXPECT_FALSE(m_peer.placeFile(QStringLiteral("../escape.txt"), "x").ok());
}

TEST_F(FtpPeerTest, AWrongPasswordIsRefused) {
    const ToolRun r =
        curl(m_peer, Client::Plain, {m_peer.url()}, QStringLiteral("not the password"));
    EXPECT_EQ(r.exitCode, 67) << "curl: the login was denied; " << r.out.toStdString();
}

TEST(FtpPeer, TheTlsSettingDecidesWhichClientsGetIn) {
    SKIP_UNLESS_FTP_CAN_RUN();
    struct Case {
        FtpPeer::Tls tls;
        bool plainLogsIn;
        bool tlsLogsIn;
    };
    const Case cases[] = {
        {FtpPeer::Tls::Off, true, false},
        {FtpPeer::Tls::Optional, true, true},
        {FtpPeer::Tls::Required, false, true},
    };
    for (const Case& c : cases) {
        FtpPeer::Options options;
        options.tls = c.tls;
        FtpPeer peer(options);
        Status s = peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        EXPECT_EQ(peer.certificatePath().isEmpty(), c.tls == FtpPeer::Tls::Off);
        const ToolRun plain =
            curl(peer, Client::Plain, {QStringLiteral("--list-only"), peer.url()});
        EXPECT_EQ(plain.exitCode == 0, c.plainLogsIn) << int(c.tls) << ": " << explain(plain, peer);
        if (c.tls != FtpPeer::Tls::Off) {
            const ToolRun tls =
                curl(peer, Client::Tls, {QStringLiteral("--list-only"), peer.url()});
            EXPECT_EQ(tls.exitCode == 0, c.tlsLogsIn) << int(c.tls) << ": " << explain(tls, peer);
        } else {
            const ToolRun tls =
                runTool(QStringLiteral("curl"),
                        {QStringLiteral("--silent"), QStringLiteral("--ssl-reqd"),
                         QStringLiteral("--insecure"), QStringLiteral("--max-time"),
                         QStringLiteral("30"), QStringLiteral("--user"),
                         peer.user() + QLatin1Char(':') + peer.password(), peer.url()});
            EXPECT_NE(tls.exitCode, 0) << "no TLS offered";
        }
    }
}

TEST(FtpPeer, StopsCleanly) {
    SKIP_UNLESS_FTP_CAN_RUN();
    qint64 pid = 0;
    quint16 port = 0;
    QString folder;
    {
        FtpPeer peer;
        Status s = peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        pid = peer.pid();
        port = peer.port();
        folder = peer.folder();
        // An open session (a child process of the server) ends with it.
        QTcpSocket session;
        session.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(session.waitForConnected(5000));
        while (!session.canReadLine() && session.waitForReadyRead(5000)) {
        }
        EXPECT_TRUE(session.readLine().startsWith("220"));
        peer.stop();
        EXPECT_FALSE(peer.isRunning());
        if (session.state() == QAbstractSocket::ConnectedState)
            session.waitForDisconnected(5000);
        EXPECT_NE(session.state(), QAbstractSocket::ConnectedState);
    }
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_FALSE(loopbackPortAnswers(port, 500));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

#include "ProcessRun.h"
// The peer helpers themselves: a generic server process, and OpenSSH's sshd on loopback.
#include "PeerProcess.h"
#include "SshdPeer.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

using namespace sv;
using namespace sv::test;

namespace {

bool processExists(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

using Outcome = sv::test::ProcessRun;

Outcome run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            const QByteArray& input = {}) {
    return sv::test::runProcess(program, arguments, input, true, env, 60000);
}

bool have(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// --- PeerProcess

PeerProcess::Prepare httpServer(bool ignoreTerm = false) {
    return [ignoreTerm](quint16 port) -> Result<PeerProcess::Launch> {
        QStringList server{QStringLiteral("python3"),     QStringLiteral("-m"),
                           QStringLiteral("http.server"), QStringLiteral("--bind"),
                           QStringLiteral("127.0.0.1"),   QString::number(port)};
        if (!ignoreTerm)
            return PeerProcess::Launch{server.first(), server.mid(1), {}};
        // SIG_IGN survives exec, so the server itself ignores SIGTERM.
        return PeerProcess::Launch{QStringLiteral("/bin/sh"),
                                   QStringList{QStringLiteral("-c"),
                                               QStringLiteral("trap '' TERM; exec \"$@\""),
                                               QStringLiteral("sh")} +
                                       server,
                                   {}};
    };
}

TEST(PeerProcess, FreeLoopbackPortsCanBeBound) {
    const quint16 port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    EXPECT_FALSE(loopbackPortAnswers(port, 200));
}

TEST(PeerProcess, StartsWaitsAndStopsAServer) {
    if (!have("python3"))
        GTEST_SKIP() << "python3 is not installed";
    qint64 pid = 0;
    quint16 port = 0;
    QString folder;
    {
        PeerProcess peer(QStringLiteral("http"));
        Status s = peer.start(httpServer());
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        pid = peer.pid();
        port = peer.port();
        folder = peer.folder();
        EXPECT_TRUE(peer.isRunning());
        EXPECT_TRUE(loopbackPortAnswers(port));
        EXPECT_TRUE(QFileInfo::exists(peer.logPath()));
    }
    EXPECT_FALSE(processExists(pid));
    EXPECT_FALSE(loopbackPortAnswers(port, 500));
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the peer's folder is removed with it";
}

TEST(PeerProcess, AServerIgnoringSigtermIsKilled) {
    if (!have("python3"))
        GTEST_SKIP() << "python3 is not installed";
    PeerProcess peer(QStringLiteral("stubborn"));
    peer.setStopGrace(300);
    Status s = peer.start(httpServer(true));
    ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    const qint64 pid = peer.pid();
    peer.stop();
    EXPECT_FALSE(peer.isRunning());
    EXPECT_FALSE(processExists(pid));
    EXPECT_FALSE(loopbackPortAnswers(peer.port(), 500));
}

TEST(PeerProcess, FailuresNameTheProgramAndShowItsLog) {
    struct Case {
        const char* what;
        QString program;
        QStringList arguments;
        QByteArray banner;
        int readyTimeoutMs;
        QString expected;
    };
    const Case cases[] = {
        {"missing program",
         QStringLiteral("/nonexistent/sv-server"),
         {},
         {},
         2000,
         QStringLiteral("could not be started")},
        {"ends at once",
         QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("echo 'config is broken' >&2; exit 3")},
         {},
         5000,
         QStringLiteral("config is broken")},
        {"never listens",
         QStringLiteral("/bin/sleep"),
         {QStringLiteral("60")},
         {},
         700,
         QStringLiteral("did not answer on 127.0.0.1:")},
    };
    for (const Case& c : cases) {
        PeerProcess peer(QStringLiteral("broken"));
        peer.setReadyTimeout(c.readyTimeoutMs);
        Status s = peer.start([&](quint16) {
            return Result<PeerProcess::Launch>({c.program, c.arguments, c.banner});
        });
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_TRUE(s.error().message.contains(c.program))
            << c.what << ": " << s.error().message.toStdString();
        EXPECT_TRUE(s.error().message.contains(c.expected))
            << c.what << ": " << s.error().message.toStdString();
        EXPECT_FALSE(peer.isRunning()) << c.what << ": a server that failed to start is stopped";
    }
}

TEST(PeerProcess, AWrongBannerIsAFailure) {
    if (!have("python3"))
        GTEST_SKIP() << "python3 is not installed";
    PeerProcess peer(QStringLiteral("banner"));
    peer.setReadyTimeout(3000);
    // An HTTP server sends nothing first, so no "SSH-2.0-" line ever comes.
    Status s = peer.start([&](quint16 port) -> Result<PeerProcess::Launch> {
        auto launch = httpServer()(port);
        if (launch.ok())
            return PeerProcess::Launch{launch->program, launch->arguments, "SSH-2.0-"};
        return launch;
    });
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(peer.isRunning());
}

// --- SshdPeer

class SshdPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status s = m_peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    }
    Outcome ssh(const QStringList& command, QStringList arguments = {}) {
        if (arguments.isEmpty())
            arguments = m_peer.sshArguments();
        return run(QStringLiteral("ssh"), arguments + command);
    }
    SshdPeer m_peer;
};

TEST_F(SshdPeerTest, AnswersWithAnSshBanner) {
    EXPECT_TRUE(m_peer.banner().startsWith("SSH-2.0-")) << m_peer.banner().toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_peer.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    while (!socket.canReadLine() && socket.waitForReadyRead(5000)) {
    }
    EXPECT_TRUE(socket.readLine().startsWith("SSH-2.0-OpenSSH"));
    EXPECT_EQ(m_peer.host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(m_peer.knownHostsLine().startsWith(
        QStringLiteral("[127.0.0.1]:%1 ssh-ed25519 ").arg(m_peer.port())));
    EXPECT_TRUE(m_peer.clientPublicKey().startsWith(QStringLiteral("ssh-ed25519 ")));
}

TEST_F(SshdPeerTest, TheSshClientLogsInWithTheKeyAndChecksTheHostKey) {
    if (!have("ssh"))
        GTEST_SKIP() << "the ssh client is not installed";
    const QString marker = m_peer.dataFolder() + QStringLiteral("/made by ssh");
    const Outcome ok = ssh({QStringLiteral("touch"), QStringLiteral("'%1'").arg(marker)});
    EXPECT_EQ(ok.exitCode, 0) << ok.out.toStdString() << m_peer.logTail().toStdString();
    EXPECT_TRUE(QFileInfo::exists(marker));

    // With a known_hosts file that does not list the key, strict checking refuses: the file the
    // peer writes is what makes the login above work.
    const QString empty = m_peer.folder() + QStringLiteral("/empty_known_hosts");
    QFile(empty).open(QIODevice::WriteOnly);
    QStringList arguments = m_peer.sshArguments();
    arguments.replaceInStrings(QStringLiteral("UserKnownHostsFile=") + m_peer.knownHostsPath(),
                               QStringLiteral("UserKnownHostsFile=") + empty);
    EXPECT_NE(ssh({QStringLiteral("true")}, arguments).exitCode, 0);
}

TEST_F(SshdPeerTest, AnotherKeyCanBeAuthorised) {
    if (!have("ssh"))
        GTEST_SKIP() << "the ssh client is not installed";
    const QString key = m_peer.folder() + QStringLiteral("/extra_rsa");
    ASSERT_TRUE(SshdPeer::makeKeyPair(key, QStringLiteral("rsa"), {},
                                      {QStringLiteral("-b"), QStringLiteral("2048"),
                                       QStringLiteral("-m"), QStringLiteral("PEM")})
                    .ok());
    QStringList arguments = m_peer.sshArguments();
    arguments.replaceInStrings(m_peer.clientKeyPath(), key);
    EXPECT_NE(ssh({QStringLiteral("true")}, arguments).exitCode, 0) << "not authorised yet";
    ASSERT_TRUE(
        m_peer.authorizeKey(QString::fromUtf8(test::readFile(key + QStringLiteral(".pub")))).ok());
    const Outcome r = ssh({QStringLiteral("true")}, arguments);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << m_peer.logTail().toStdString();
}

TEST_F(SshdPeerTest, SftpStartsInTheDataFolder) {
    if (!have("sftp"))
        GTEST_SKIP() << "the sftp client is not installed";
    const QString local = test::writeFile(QStringLiteral("upload.txt"), "uploaded over sftp\n");
    QStringList arguments = m_peer.sshArguments();
    arguments.removeLast(); // user@host goes last, after -b
    const int p = int(arguments.indexOf(QStringLiteral("-p")));
    arguments[p] = QStringLiteral("-P"); // sftp spells the port option differently
    arguments << QStringLiteral("-b") << QStringLiteral("-")
              << m_peer.user() + QStringLiteral("@127.0.0.1");
    const Outcome r =
        run(QStringLiteral("sftp"), arguments, QProcessEnvironment::systemEnvironment(),
            QStringLiteral("put %1 relative.txt\n").arg(local).toUtf8());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << m_peer.logTail().toStdString();
    EXPECT_EQ(test::readFile(m_peer.dataFolder() + QStringLiteral("/relative.txt")),
              "uploaded over sftp\n");
}

TEST_F(SshdPeerTest, PasswordLoginWhereAvailable) {
    if (!m_peer.passwordLoginAvailable())
        GTEST_SKIP() << "password logins need root and a private mount namespace";
    if (!have("ssh"))
        GTEST_SKIP() << "the ssh client is not installed";
    const auto login = [&](const QString& password) {
        const QString askpass =
            test::writeFile(QStringLiteral("askpass.sh"), "#!/bin/sh\ncat \"$0.secret\"\n");
        test::writeFile(askpass + QStringLiteral(".secret"), password.toUtf8() + '\n');
        QFile::setPermissions(askpass, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SSH_ASKPASS"), askpass);
        env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
        QStringList arguments = m_peer.sshArguments();
        arguments.replaceInStrings(QStringLiteral("BatchMode=yes"), QStringLiteral("BatchMode=no"));
        arguments.replaceInStrings(QStringLiteral("IdentitiesOnly=yes"),
                                   QStringLiteral("PubkeyAuthentication=no"));
        arguments << QStringLiteral("-o") << QStringLiteral("PreferredAuthentications=password")
                  << QStringLiteral("-o") << QStringLiteral("NumberOfPasswordPrompts=1");
        return run(QStringLiteral("ssh"), arguments << QStringLiteral("true"), env);
    };
    const Outcome good = login(m_peer.password());
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString() << m_peer.logTail().toStdString();
    EXPECT_NE(login(QStringLiteral("wrong")).exitCode, 0);
}

TEST(SshdPeer, IsGoneAfterItIsDestroyed) {
    qint64 pid = 0;
    quint16 port = 0;
    QString config;
    {
        SshdPeer peer;
        Status s = peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        pid = peer.pid();
        port = peer.port();
        config = peer.configPath();
        ASSERT_TRUE(processExists(pid));
        ASSERT_TRUE(loopbackPortAnswers(port));
        const QStringList running = loopbackListeners(port);
        EXPECT_TRUE(running.filter(config).size() == 1) << running.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(processExists(pid));
    // No sshd of this peer listens any more. (With the whole suite running, another test's
    // server may have been given the freed port meanwhile: that one is not ours.)
    const QStringList listeners = loopbackListeners(port);
    for (const QString& listener : listeners)
        EXPECT_FALSE(listener.contains(config)) << listener.toStdString();
    if (listeners.isEmpty()) {
        EXPECT_FALSE(loopbackPortAnswers(port, 500));
    }
}

} // namespace

// The SSH session against a real OpenSSH server on loopback (tests/peers/SshdPeer): host keys,
// logins, SFTP, SCP and remote commands, each checked on the server's disk, and a server that
// only trickles behind a relay.
#include "TestEnvironment.h"
#include "peers/CuttingProxy.h"
#include "peers/SshdPeer.h"
#include "platform/ShellQuote.h"
#include "platform/SshSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <arpa/inet.h>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <libssh2.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

namespace {

constexpr qint64 kFiveMiB = 5 * 1024 * 1024;

// Generous waits: every command and SCP send starts the user's login shell on the server, which
// is slow on a loaded machine; the time-outs themselves are tested with a silent server.
SshConnectOptions patient() {
    SshConnectOptions options;
    options.idleTimeoutMs = 120000;
    return options;
}

int permissions(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

QByteArray randomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Where the server's shell commands start: the user's real home folder, not the test's HOME.
QString remoteHome() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_dir) : QString();
}

std::string text(const Error& e) {
    return e.toString().toStdString();
}

// Records the progress calls of one transfer; answers false once `stopAfter` bytes went out.
struct ProgressLog {
    qint64 stopAfter = -1;
    std::vector<std::pair<qint64, qint64>> calls;
    bool monotonic = true;

    SshProgress callback() {
        return [this](qint64 sent, qint64 total) {
            if (!calls.empty() && sent < calls.back().first)
                monotonic = false;
            calls.emplace_back(sent, total);
            return stopAfter < 0 || sent < stopAfter;
        };
    }
};

// Ends every process the server started for its connections (the server itself stays): the
// connection breaks as when the server's machine goes away.
void endConnections(qint64 serverPid) {
    std::vector<qint64> parents{serverPid};
    while (!parents.empty()) {
        const qint64 parent = parents.back();
        parents.pop_back();
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!isPid || !stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid …": the name may hold spaces and parentheses.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLongLong() == parent) {
                parents.push_back(pid);
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
    }
}

class SshSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << text(started.error()) << m_peer.logTail().toStdString();
        m_knownHosts = home() + QStringLiteral("/knownHosts");
    }

    // Connects, records the host key and logs in with the peer's client key.
    void open(SshSession& session) {
        Status connected = session.connect(m_peer.host(), m_peer.port(), patient());
        ASSERT_TRUE(connected.ok()) << text(connected.error());
        Result<HostKeyOutcome> key = session.checkHostKey(m_knownHosts);
        ASSERT_TRUE(key.ok()) << text(key.error());
        Status login = session.authenticatePublicKey(m_peer.user(), m_peer.clientKeyPath());
        ASSERT_TRUE(login.ok()) << text(login.error()) << m_peer.logTail().toStdString();
    }

    // As open(), through a relay on `port`, with this idle limit.
    void openThrough(SshSession& session, quint16 port, int idleTimeoutMs) {
        SshConnectOptions options;
        options.idleTimeoutMs = idleTimeoutMs;
        Status connected = session.connect(m_peer.host(), port, options);
        ASSERT_TRUE(connected.ok()) << text(connected.error());
        ASSERT_TRUE(session.checkHostKey(m_knownHosts).ok());
        Status login = session.authenticatePublicKey(m_peer.user(), m_peer.clientKeyPath());
        ASSERT_TRUE(login.ok()) << text(login.error()) << m_peer.logTail().toStdString();
    }

    QString data(const QString& relative) const {
        return m_peer.dataFolder() + QLatin1Char('/') + relative;
    }

    SshdPeer m_peer;
    QString m_knownHosts;
};

} // namespace

// --- connecting and host keys

TEST_F(SshSessionTest, FirstConnectionRecordsTheHostKeyAndTheNextOneMatches) {
    SshSession session;
    ASSERT_TRUE(session.connect(m_peer.host(), m_peer.port(), patient()).ok());
    EXPECT_EQ(session.hostKeyLine(), m_peer.hostPublicKey());
    Result<HostKeyOutcome> first = session.checkHostKey(m_knownHosts);
    ASSERT_TRUE(first.ok()) << text(first.error());
    EXPECT_EQ(*first, HostKeyOutcome::Added);
    const QByteArray recorded = readFile(m_knownHosts);
    EXPECT_EQ(recorded, m_peer.knownHostsLine().toUtf8() + '\n');
    EXPECT_TRUE(recorded.startsWith(
        QStringLiteral("[127.0.0.1]:%1 ssh-ed25519 AAAA").arg(m_peer.port()).toUtf8()));
    session.disconnect();
    EXPECT_FALSE(session.isConnected());

    SshSession again;
    ASSERT_TRUE(again.connect(m_peer.host(), m_peer.port(), patient()).ok());
    Result<HostKeyOutcome> second = again.checkHostKey(m_knownHosts);
    ASSERT_TRUE(second.ok()) << text(second.error());
    EXPECT_EQ(*second, HostKeyOutcome::Match);
    EXPECT_EQ(readFile(m_knownHosts), recorded);
}

TEST_F(SshSessionTest, ARegeneratedHostKeyIsRefusedAndTheFileStaysByteIdentical) {
    // A second server with freshly made host keys, and a known-hosts file that holds the first
    // server's key for the second one's port.
    SshdPeer regenerated;
    ASSERT_TRUE(regenerated.start().ok()) << regenerated.logTail().toStdString();
    ASSERT_NE(regenerated.hostPublicKey(), m_peer.hostPublicKey());
    const QByteArray original = QStringLiteral("# kept\n[127.0.0.1]:%1 %2\n[127.0.0.1]:%3 %2\n")
                                    .arg(regenerated.port())
                                    .arg(m_peer.hostPublicKey())
                                    .arg(m_peer.port())
                                    .toUtf8();
    QFile f(m_knownHosts);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
    f.close();

    SshSession session;
    ASSERT_TRUE(session.connect(regenerated.host(), regenerated.port(), patient()).ok());
    Result<HostKeyOutcome> check = session.checkHostKey(m_knownHosts);
    ASSERT_FALSE(check.ok());
    EXPECT_EQ(check.error().code, SshErrorHostKeyChanged) << text(check.error());
    EXPECT_EQ(readFile(m_knownHosts), original);

    // The first server's own entry still matches.
    SshSession first;
    ASSERT_TRUE(first.connect(m_peer.host(), m_peer.port(), patient()).ok());
    EXPECT_EQ(first.checkHostKey(m_knownHosts).valueOr(HostKeyOutcome::NotRecorded),
              HostKeyOutcome::Match);
}

TEST(SshSessionConnect, UnreachableServersGiveConnectionErrors) {
    SshSession session;
    const quint16 closedPort = freeLoopbackPort();
    Status refused = session.connect(QStringLiteral("127.0.0.1"), closedPort);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().domain, kSshErrorDomain);
    EXPECT_EQ(refused.error().code, SshErrorCannotConnect);
    EXPECT_TRUE(refused.error().message.startsWith(
        QStringLiteral("The connection to the server could not be established")))
        << text(refused.error());
    EXPECT_FALSE(session.isConnected());

    Status unknown = session.connect(QStringLiteral("no-such-host.invalid"), 22);
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().code, SshErrorCannotResolveHost) << text(unknown.error());

    // Every operation of an unconnected session fails cleanly.
    EXPECT_EQ(session.checkHostKey(home() + QStringLiteral("/kh")).error().code,
              SshErrorNotConnected);
    EXPECT_EQ(session.authenticatePassword(QStringLiteral("u"), QStringLiteral("p")).error().code,
              SshErrorNotConnected);
    EXPECT_EQ(session.execute(QStringLiteral("true")).error().code, SshErrorNotConnected);
    EXPECT_EQ(session.openSftp().error().code, SshErrorNotConnected);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/kh")));
}

TEST_F(SshSessionTest, ConnectsByNameAndOverIPv6) {
    SshSession byName;
    Status connected = byName.connect(QStringLiteral("localhost"), m_peer.port(), patient());
    ASSERT_TRUE(connected.ok()) << text(connected.error());
    ASSERT_TRUE(byName.checkHostKey(m_knownHosts).ok());
    const QByteArray nameLine = QStringLiteral("[localhost]:%1 %2\n")
                                    .arg(m_peer.port())
                                    .arg(m_peer.hostPublicKey())
                                    .toUtf8();
    EXPECT_EQ(readFile(m_knownHosts), nameLine);

    SshdPeer::Options options;
    options.extraConfig << QStringLiteral("ListenAddress ::1");
    SshdPeer dualStack(options);
    ASSERT_TRUE(dualStack.start().ok()) << dualStack.logTail().toStdString();
    for (const QString& address : {QStringLiteral("::1"), QStringLiteral("[::1]")}) {
        SshSession session;
        Status v6 = session.connect(address, dualStack.port(), patient());
        if (!v6.ok() && dualStack.logTail().contains(QStringLiteral("Cannot assign")))
            GTEST_SKIP() << "no IPv6 loopback here";
        ASSERT_TRUE(v6.ok()) << text(v6.error());
        EXPECT_EQ(session.host(), QStringLiteral("::1"));
        ASSERT_TRUE(session.checkHostKey(m_knownHosts).ok());
        EXPECT_TRUE(
            session.authenticatePublicKey(dualStack.user(), dualStack.clientKeyPath()).ok());
    }
    EXPECT_EQ(readFile(m_knownHosts), nameLine + QStringLiteral("[::1]:%1 %2\n")
                                                     .arg(dualStack.port())
                                                     .arg(dualStack.hostPublicKey())
                                                     .toUtf8());
}

TEST_F(SshSessionTest, SessionsRunSideBySideOnThreads) {
    const QByteArray content = randomBytes(1024 * 1024 + 7);
    const QString local = writeFile(QStringLiteral("shared.bin"), content);
    constexpr int kThreads = 6;
    std::vector<QString> failures(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            SshSession session;
            Status s = session.connect(m_peer.host(), m_peer.port(), patient());
            if (s)
                s = session.authenticatePublicKey(m_peer.user(), m_peer.clientKeyPath());
            if (s)
                s = session.scpSend(local, data(QStringLiteral("scp%1").arg(i)));
            if (s) {
                Result<SftpChannel> sftp = session.openSftp();
                s = sftp ? sftp.value().upload(local, data(QStringLiteral("sftp%1").arg(i)))
                         : Status(sftp.error());
            }
            if (!s)
                failures[i] = s.error().toString();
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(failures[i], QString()) << i;
        EXPECT_EQ(readFile(data(QStringLiteral("scp%1").arg(i))), content) << i;
        EXPECT_EQ(readFile(data(QStringLiteral("sftp%1").arg(i))), content) << i;
    }
}

TEST(SshSessionConnect, SendsTheClientBannerAndGivesUpOnASilentServer) {
    // A server that reads the client's first line and then says nothing.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    QByteArray firstLine;
    std::thread server([&] {
        const int client = ::accept(listener, nullptr, nullptr);
        char c = 0;
        while (client >= 0 && firstLine.size() < 300 && ::read(client, &c, 1) == 1) {
            firstLine.append(c);
            if (c == '\n')
                break;
        }
        char rest[256];
        while (client >= 0 && ::read(client, rest, sizeof rest) > 0) {
        } // until the client gives up
        if (client >= 0)
            ::close(client);
    });

    SshSession session;
    SshConnectOptions options;
    options.idleTimeoutMs = 500;
    Status s = session.connect(QStringLiteral("127.0.0.1"), ntohs(address.sin_port), options);
    server.join();
    ::close(listener);
    EXPECT_EQ(firstLine, QByteArray("SSH-2.0-OpenSSH_6.9\r\n"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, SshErrorTimedOut) << text(s.error());
}

// --- logging in

TEST_F(SshSessionTest, LogsInWithTheClientKey) {
    SshSession session;
    ASSERT_TRUE(session.connect(m_peer.host(), m_peer.port(), patient()).ok());
    Result<QStringList> methods = session.authenticationMethods(m_peer.user());
    ASSERT_TRUE(methods.ok()) << text(methods.error());
    EXPECT_TRUE(methods->contains(QStringLiteral("publickey")));
    EXPECT_FALSE(session.isAuthenticated());
    SshCredentials credentials{
        m_peer.user(), {}, m_peer.clientKeyPath(), m_peer.clientKeyPath() + QStringLiteral(".pub")};
    Status login = session.authenticate(credentials);
    ASSERT_TRUE(login.ok()) << text(login.error());
    EXPECT_TRUE(session.isAuthenticated());
}

TEST_F(SshSessionTest, LogsInWithThePasswordAndRefusesAWrongOne) {
    if (!m_peer.passwordLoginAvailable())
        GTEST_SKIP() << "password logins need root and a private mount namespace";
    {
        SshSession session;
        ASSERT_TRUE(session.connect(m_peer.host(), m_peer.port(), patient()).ok());
        Status login = session.authenticate({m_peer.user(), m_peer.password(), {}, {}});
        ASSERT_TRUE(login.ok()) << text(login.error()) << m_peer.logTail().toStdString();
        EXPECT_TRUE(session.isAuthenticated());
        Result<SshCommandResult> whoami = session.execute(QStringLiteral("id -un"));
        ASSERT_TRUE(whoami.ok());
        EXPECT_EQ(whoami->standardOutput.trimmed(), m_peer.user().toUtf8());
    }
    for (const QString& wrong : {QStringLiteral("wrong"), QString()}) {
        SshSession session;
        ASSERT_TRUE(session.connect(m_peer.host(), m_peer.port(), patient()).ok());
        Status login = session.authenticate({m_peer.user(), wrong, {}, {}});
        ASSERT_FALSE(login.ok());
        EXPECT_EQ(login.error().code, SshErrorAuthenticationFailed);
        EXPECT_TRUE(login.error().message.startsWith(QStringLiteral("Authentication failed")))
            << text(login.error());
        EXPECT_FALSE(login.error().message.contains(m_peer.password()));
        EXPECT_FALSE(session.isAuthenticated());
        // Nothing runs before a login (and nothing waits for the server to refuse it).
        EXPECT_EQ(session.execute(QStringLiteral("true")).error().code, SshErrorNotAuthenticated);
        EXPECT_EQ(session.openSftp().error().code, SshErrorNotAuthenticated);
        EXPECT_EQ(session.scpSend(writeFile(QStringLiteral("f"), "f"), data(QStringLiteral("f")))
                      .error()
                      .code,
                  SshErrorNotAuthenticated);
    }
}

TEST(SshSessionKeyboardInteractive, PasswordLoginFallsBackToKeyboardInteractive) {
    SshdPeer::Options options;
    options.keyboardInteractiveLogin = true;
    SshdPeer peer(options);
    ASSERT_TRUE(peer.start().ok()) << peer.logTail().toStdString();
    if (!peer.keyboardInteractive())
        GTEST_SKIP() << "keyboard-interactive logins need root and a private mount namespace";

    SshSession session;
    ASSERT_TRUE(session.connect(peer.host(), peer.port(), patient()).ok());
    Result<QStringList> methods = session.authenticationMethods(peer.user());
    ASSERT_TRUE(methods.ok());
    EXPECT_TRUE(methods->contains(QStringLiteral("keyboard-interactive")))
        << methods->join(',').toStdString();
    EXPECT_FALSE(methods->contains(QStringLiteral("password")));
    Status login = session.authenticate({peer.user(), peer.password(), {}, {}});
    ASSERT_TRUE(login.ok()) << text(login.error()) << peer.logTail().toStdString();
    EXPECT_TRUE(session.isAuthenticated());
    EXPECT_EQ(session.execute(QStringLiteral("echo in")).valueOr({}).standardOutput,
              QByteArray("in\n"));

    SshSession wrong;
    ASSERT_TRUE(wrong.connect(peer.host(), peer.port(), patient()).ok());
    Status refused = wrong.authenticate({peer.user(), QStringLiteral("wrong"), {}, {}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, SshErrorAuthenticationFailed) << text(refused.error());
    EXPECT_FALSE(wrong.isAuthenticated());
}

TEST_F(SshSessionTest, APasswordLoginNeedsAPasswordMethod) {
    // A server offering public keys only: no password is sent, the error says why.
    SshdPeer::Options options;
    options.passwordLogin = false;
    SshdPeer keysOnly(options);
    ASSERT_TRUE(keysOnly.start().ok());
    SshSession session;
    ASSERT_TRUE(session.connect(keysOnly.host(), keysOnly.port(), patient()).ok());
    Status login = session.authenticate({keysOnly.user(), QStringLiteral("secret"), {}, {}});
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.error().code, SshErrorAuthenticationFailed);
    EXPECT_TRUE(login.error().message.contains(QStringLiteral("publickey"))) << text(login.error());
}

struct KeyCase {
    const char* name;
    QString type;
    QStringList keygenArguments;
    QString passphrase;        // the key's
    QString offeredPassphrase; // the one given to the login
    bool readable;             // the login works where the server accepts the signature
};

TEST_F(SshSessionTest, PublicKeyLoginByKeyFormat) {
    // What Debian's libssh2 1.10 (OpenSSL 3 back end) does with each kind of key file. RSA keys
    // are read in both formats, but libssh2 before 1.11 signs only with SHA-1 ("ssh-rsa"),
    // which OpenSSH 8.8 and later refuse unless the server accepts it again.
    const bool rsaSha2 = LIBSSH2_VERSION_NUM >= 0x010b00;
    SshdPeer::Options options;
    options.extraConfig << QStringLiteral("PubkeyAcceptedAlgorithms +ssh-rsa");
    SshdPeer acceptsSha1(options);
    ASSERT_TRUE(acceptsSha1.start().ok()) << acceptsSha1.logTail().toStdString();

    const QString phrase = QStringLiteral("säcret phrase");
    const QString wrong = QStringLiteral("wrong");
    const QStringList pem{QStringLiteral("-m"), QStringLiteral("PEM")};
    const QStringList rsa2048{QStringLiteral("-b"), QStringLiteral("2048")};
    const QString ed25519 = QStringLiteral("ed25519"), ecdsa = QStringLiteral("ecdsa"),
                  rsa = QStringLiteral("rsa");
    const KeyCase cases[] = {
        {"ed25519, OpenSSH format", ed25519, {}, {}, {}, true},
        {"ed25519, OpenSSH format, passphrase", ed25519, {}, phrase, phrase, true},
        {"ed25519, wrong passphrase", ed25519, {}, phrase, wrong, false},
        {"ed25519, passphrase missing", ed25519, {}, phrase, {}, false},
        {"ECDSA P-256, OpenSSH format", ecdsa, {}, {}, {}, true},
        {"ECDSA P-384, OpenSSH format, passphrase",
         ecdsa,
         {QStringLiteral("-b"), QStringLiteral("384")},
         phrase,
         phrase,
         true},
        {"ECDSA P-256, PEM format", ecdsa, pem, {}, {}, true},
        {"ECDSA P-256, PEM format, passphrase", ecdsa, pem, phrase, phrase, true},
        {"RSA, OpenSSH format", rsa, rsa2048, {}, {}, true},
        {"RSA, OpenSSH format, passphrase", rsa, rsa2048, phrase, phrase, true},
        {"RSA, PEM format", rsa, rsa2048 + pem, {}, {}, true},
        {"RSA, PEM format, wrong passphrase", rsa, rsa2048 + pem, phrase, wrong, false},
    };
    int n = 0;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home() + QStringLiteral("/key%1").arg(n++);
        ASSERT_TRUE(SshdPeer::makeKeyPair(path, c.type, c.passphrase, c.keygenArguments).ok());
        const QString publicKey = QString::fromUtf8(readFile(path + QStringLiteral(".pub")));
        for (SshdPeer* server : {&m_peer, &acceptsSha1}) {
            ASSERT_TRUE(server->authorizeKey(publicKey).ok());
            const bool works = c.readable && (c.type != rsa || rsaSha2 || server == &acceptsSha1);
            for (const bool withPublicFile : {false, true}) {
                SCOPED_TRACE(server == &m_peer ? "default server" : "server accepting ssh-rsa");
                SCOPED_TRACE(withPublicFile ? "with the public key file" : "private key only");
                SshSession session;
                ASSERT_TRUE(session.connect(server->host(), server->port(), patient()).ok());
                Status login = session.authenticatePublicKey(
                    server->user(), path,
                    withPublicFile ? path + QStringLiteral(".pub") : QString(),
                    c.offeredPassphrase);
                EXPECT_EQ(login.ok(), works)
                    << (login.ok() ? std::string("logged in") : text(login.error()));
                if (!login.ok()) {
                    EXPECT_EQ(login.error().code, SshErrorAuthenticationFailed);
                    EXPECT_FALSE(login.error().message.contains(phrase));
                }
            }
        }
    }

    SshSession session;
    ASSERT_TRUE(session.connect(m_peer.host(), m_peer.port(), patient()).ok());
    Status missing = session.authenticatePublicKey(m_peer.user(), home() + QStringLiteral("/none"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, SshErrorAuthenticationFailed);
}

// --- SFTP

TEST_F(SshSessionTest, SftpMakesFoldersAndWritesFilesByteIdentical) {
    SshSession session;
    ASSERT_NO_FATAL_FAILURE(open(session));
    Result<SftpChannel> opened = session.openSftp();
    ASSERT_TRUE(opened.ok()) << text(opened.error());
    SftpChannel sftp = std::move(opened.value());

    const QString folder = data(QStringLiteral("up/2024/it's a b"));
    ASSERT_TRUE(QDir().mkpath(data(QStringLiteral("up"))));
    ASSERT_EQ(::chmod(QFile::encodeName(data(QStringLiteral("up"))).constData(), 0700), 0);
    Status made = sftp.makePath(folder);
    ASSERT_TRUE(made.ok()) << text(made.error());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(permissions(data(QStringLiteral("up"))), 0700); // existing folders keep theirs
    EXPECT_EQ(permissions(data(QStringLiteral("up/2024"))), 0755);
    EXPECT_EQ(permissions(folder), 0755);
    EXPECT_TRUE(sftp.makePath(folder).ok()); // all there already
    EXPECT_EQ(sftp.isDirectory(folder).valueOr(false), true);
    EXPECT_EQ(sftp.isDirectory(data(QStringLiteral("nothing"))).valueOr(true), false);

    const QByteArray content = randomBytes(kFiveMiB);
    const QString local = writeFile(QStringLiteral("five.bin"), content);
    ASSERT_TRUE(QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner));
    ProgressLog progress;
    const QString remote = folder + QStringLiteral("/five $(x).bin");
    Status uploaded = sftp.upload(local, remote, 0644, progress.callback());
    ASSERT_TRUE(uploaded.ok()) << text(uploaded.error());
    EXPECT_EQ(readFile(remote), content);
    EXPECT_EQ(permissions(remote), 0644);
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_TRUE(progress.monotonic);
    EXPECT_EQ(progress.calls.back(), std::make_pair(kFiveMiB, kFiveMiB));

    Result<SftpAttributes> attributes = sftp.stat(remote);
    ASSERT_TRUE(attributes.ok());
    EXPECT_TRUE(attributes->isRegularFile);
    EXPECT_EQ(attributes->size, kFiveMiB);
    EXPECT_EQ(attributes->permissions, 0644);

    // Replacing a file: shorter content, and the mode asked for rather than the old one.
    ASSERT_EQ(::chmod(QFile::encodeName(remote).constData(), 0600), 0);
    const QString small = writeFile(QStringLiteral("small.txt"), "small");
    ASSERT_TRUE(sftp.upload(small, remote).ok());
    EXPECT_EQ(readFile(remote), QByteArray("small"));
    EXPECT_EQ(permissions(remote), 0644);
    EXPECT_TRUE(sftp.setPermissions(remote, 0640).ok());
    EXPECT_EQ(permissions(remote), 0640);

    // An empty file.
    const QString empty = writeFile(QStringLiteral("empty"), {});
    ASSERT_TRUE(sftp.upload(empty, folder + QStringLiteral("/empty")).ok());
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/empty")).size(), 0);

    EXPECT_TRUE(sftp.remove(remote).ok());
    EXPECT_FALSE(QFileInfo::exists(remote));
    EXPECT_TRUE(sftp.remove(folder + QStringLiteral("/empty")).ok());
    EXPECT_TRUE(sftp.removeDirectory(folder).ok());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(SshSessionTest, SftpFailuresAreErrors) {
    SshSession session;
    ASSERT_NO_FATAL_FAILURE(open(session));
    SftpChannel sftp = std::move(session.openSftp().value());
    ASSERT_TRUE(QDir().mkpath(data(QStringLiteral("there"))));
    writeFile(QStringLiteral("x"), "x");
    ASSERT_TRUE(QFile::copy(home() + QStringLiteral("/x"), data(QStringLiteral("file"))));

    const Status existing = sftp.makeDirectory(data(QStringLiteral("there")));
    ASSERT_FALSE(existing.ok());
    EXPECT_EQ(existing.error().code, SshErrorRemoteFile);
    const Status throughFile = sftp.makePath(data(QStringLiteral("file/sub")));
    ASSERT_FALSE(throughFile.ok());
    EXPECT_EQ(throughFile.error().code, SshErrorRemoteFile) << text(throughFile.error());
    const Status noParent =
        sftp.upload(home() + QStringLiteral("/x"), data(QStringLiteral("no/x")));
    ASSERT_FALSE(noParent.ok());
    EXPECT_EQ(noParent.error().code, SshErrorRemoteFile);
    const Status noLocal =
        sftp.upload(home() + QStringLiteral("/missing"), data(QStringLiteral("y")));
    ASSERT_FALSE(noLocal.ok());
    EXPECT_EQ(noLocal.error().code, SshErrorLocalFile);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("y"))));
    EXPECT_EQ(sftp.stat(data(QStringLiteral("nothing"))).error().code, SshErrorRemoteFile);
    EXPECT_EQ(sftp.remove(data(QStringLiteral("nothing"))).error().code, SshErrorRemoteFile);

    // A channel outliving its session fails cleanly.
    session.disconnect();
    EXPECT_EQ(sftp.isDirectory(data(QStringLiteral("there"))).error().code, SshErrorNotConnected);
}

// --- SCP

TEST_F(SshSessionTest, ScpSendsByteIdenticalWithMode0644AndFullProgress) {
    SshSession session;
    ASSERT_NO_FATAL_FAILURE(open(session));
    const QByteArray content = randomBytes(kFiveMiB + 123);
    const QString local = writeFile(QStringLiteral("five.bin"), content);
    ASSERT_TRUE(QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner));
    const QString remote = data(QStringLiteral("it's $(touch pwned) a;b.bin"));
    ProgressLog progress;
    Status sent = session.scpSend(local, remote, 0644, progress.callback());
    ASSERT_TRUE(sent.ok()) << text(sent.error());
    EXPECT_EQ(readFile(remote), content);
    EXPECT_EQ(permissions(remote), 0644);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(remoteHome() + QStringLiteral("/pwned")));
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_TRUE(progress.monotonic);
    EXPECT_EQ(progress.calls.back(), std::make_pair(content.size(), content.size()));
    EXPECT_GT(progress.calls.size(), 10u); // block by block, not once at the end

    // The same session sends more: an empty file, then a replacement.
    const QString empty = writeFile(QStringLiteral("empty"), {});
    ASSERT_TRUE(session.scpSend(empty, data(QStringLiteral("empty"))).ok());
    EXPECT_EQ(QFileInfo(data(QStringLiteral("empty"))).size(), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(remote).constData(), 0600), 0);
    ASSERT_TRUE(session.scpSend(writeFile(QStringLiteral("s"), "short"), remote).ok());
    EXPECT_EQ(readFile(remote), QByteArray("short"));
    EXPECT_EQ(permissions(remote), 0600); // a replaced file keeps its mode

    const Status noFolder =
        session.scpSend(local, data(QStringLiteral("missing/file.bin")), 0644, {});
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().code, SshErrorTransfer) << text(noFolder.error());
    const Status noLocal = session.scpSend(home() + QStringLiteral("/missing"), remote);
    ASSERT_FALSE(noLocal.ok());
    EXPECT_EQ(noLocal.error().code, SshErrorLocalFile);
    EXPECT_EQ(readFile(remote), QByteArray("short"));
}

TEST_F(SshSessionTest, ACancelledTransferIsAnError) {
    const QString local = writeFile(QStringLiteral("big.bin"), randomBytes(kFiveMiB));
    for (const bool useSftp : {false, true}) {
        SCOPED_TRACE(useSftp ? "SFTP" : "SCP");
        SshSession session;
        ASSERT_NO_FATAL_FAILURE(open(session));
        ProgressLog progress;
        progress.stopAfter = 1024 * 1024;
        const QString remote =
            data(useSftp ? QStringLiteral("sftp.bin") : QStringLiteral("scp.bin"));
        const QByteArray earlier("the earlier file\n");
        {
            QFile existing(remote);
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write(earlier);
        }
        Status s;
        if (useSftp) {
            SftpChannel sftp = std::move(session.openSftp().value());
            s = sftp.upload(local, remote, 0644, progress.callback());
            // The channel stays usable too.
            const QString small = writeFile(QStringLiteral("small"), "small");
            Status next = sftp.upload(small, data(QStringLiteral("next")));
            EXPECT_TRUE(next.ok()) << (next.ok() ? std::string() : text(next.error()));
            EXPECT_EQ(readFile(data(QStringLiteral("next"))), QByteArray("small"));
        } else {
            s = session.scpSendReplacing(local, remote, 0644, progress.callback());
        }
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().code, SshErrorCancelled) << text(s.error());
        ASSERT_FALSE(progress.calls.empty());
        EXPECT_GE(progress.calls.back().first, progress.stopAfter);
        EXPECT_LT(progress.calls.back().first, kFiveMiB);
        // The earlier file is untouched and the part that was sent is gone.
        EXPECT_EQ(readFile(remote), earlier);
        EXPECT_TRUE(QDir(m_peer.dataFolder())
                        .entryList(QDir::Files | QDir::Hidden)
                        .filter(QStringLiteral(".part"))
                        .isEmpty())
            << QDir(m_peer.dataFolder())
                   .entryList(QDir::Files | QDir::Hidden)
                   .join(u' ')
                   .toStdString();

        // The session stays usable.
        Result<SshCommandResult> after = session.execute(QStringLiteral("echo still here"));
        ASSERT_TRUE(after.ok()) << text(after.error());
        EXPECT_EQ(after->standardOutput, QByteArray("still here\n"));
    }
}

TEST_F(SshSessionTest, ATransferWhoseConnectionBreaksIsALostConnection) {
    const QString local = writeFile(QStringLiteral("big.bin"), randomBytes(4 * kFiveMiB));
    SshSession session;
    ASSERT_NO_FATAL_FAILURE(open(session));
    SftpChannel sftp = std::move(session.openSftp().value());
    bool ended = false;
    const auto breakAfterOneMiB = [&](qint64 sent, qint64) {
        if (sent >= 1024 * 1024 && !ended) {
            ended = true;
            endConnections(m_peer.pid());
        }
        return true;
    };
    Status s = sftp.upload(local, data(QStringLiteral("big.bin")), 0644, breakAfterOneMiB);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, SshErrorConnectionLost) << text(s.error());
    EXPECT_NE(QFileInfo(data(QStringLiteral("big.bin"))).size(), 4 * kFiveMiB);
    // Nothing more goes through, and saying so takes no time-out.
    Status next =
        sftp.upload(writeFile(QStringLiteral("small"), "small"), data(QStringLiteral("next")));
    EXPECT_FALSE(next.ok());
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("next"))));
}

// Behind the relay, once dripping is armed, the server's bytes reach the client one every 3 s:
// never quiet for the idle limit.
TEST_F(SshSessionTest, ACommandWhoseOutputOnlyTricklesIsEnded) {
    auto proxy = std::make_unique<CuttingProxy>(m_peer.port());
    ASSERT_TRUE(proxy->start().ok());
    SshSession session;
    ASSERT_NO_FATAL_FAILURE(openThrough(session, proxy->port(), 20000));
    // The output starts at full speed, then trickles: fewer than 20 bytes in 20 s.
    proxy->dripAfter(256 * 1024, 3000);
    auto run = std::async(std::launch::async, [&] {
        return session.execute(QStringLiteral("head -c 4000000 /dev/zero"));
    });
    const bool ended = run.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    proxy.reset(); // lets a command that is still waiting end
    const Result<SshCommandResult> r = run.get();
    ASSERT_TRUE(ended) << "the command was still waiting";
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, SshErrorTimedOut) << text(r.error());
    EXPECT_EQ(r.error().message,
              QStringLiteral("The server %1 stopped responding: it sent less than 20 bytes in 20 "
                             "seconds.")
                  .arg(m_peer.host()));
}

TEST_F(SshSessionTest, AStopReachesATransferThatWaitsOnATricklingServer) {
    auto proxy = std::make_unique<CuttingProxy>(m_peer.port());
    ASSERT_TRUE(proxy->start().ok());
    SshSession session;
    // An idle limit far longer than the waits below: only the stop can end the transfer.
    ASSERT_NO_FATAL_FAILURE(openThrough(session, proxy->port(), 600000));
    Result<SftpChannel> opened = session.openSftp();
    ASSERT_TRUE(opened.ok()) << text(opened.error());
    SftpChannel sftp = std::move(opened.value());
    const QString local = writeFile(QStringLiteral("drip.bin"), randomBytes(4 * kFiveMiB));

    // Once 1 MiB went the server trickles, and the stop comes from another thread, as the
    // user's would, while a write waits inside libssh2 for the server's acknowledgements.
    std::atomic<bool> wanted{true};
    CuttingProxy* relay = proxy.get();
    const auto progress = [&, armed = false](qint64 sent, qint64) mutable {
        if (sent >= 1024 * 1024 && !armed) {
            armed = true;
            relay->dripAfter(0, 3000);
        }
        return wanted.load();
    };
    const QString remote = data(QStringLiteral("drip.bin"));
    auto upload =
        std::async(std::launch::async, [&] { return sftp.upload(local, remote, 0644, progress); });
    std::future_status status = std::future_status::timeout;
    for (int i = 0; i < 600 && relay->dripped() == 0 && status != std::future_status::ready; ++i)
        status = upload.wait_for(std::chrono::milliseconds(100));
    wanted = false;
    if (status != std::future_status::ready)
        status = upload.wait_for(std::chrono::minutes(2));
    proxy.reset(); // lets a transfer that is still waiting end
    const Status s = upload.get();
    ASSERT_EQ(status, std::future_status::ready) << "the transfer was still waiting";
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, SshErrorCancelled) << text(s.error());
    EXPECT_FALSE(QFileInfo::exists(remote));
}

TEST(SshSessionReplace, AFileIsReplacedWholeWithOrWithoutTheServersRenameExtension) {
    // The second server refuses "posix-rename@openssh.com" although it announces it, as a
    // server without the extension would: the old file is removed just before the rename then.
    for (const bool extension : {true, false}) {
        SCOPED_TRACE(extension ? "posix-rename" : "plain rename");
        SshdPeer::Options options;
        if (!extension)
            options.sftpOptions = {QStringLiteral("-P"), QStringLiteral("posix-rename")};
        SshdPeer peer(options);
        ASSERT_TRUE(peer.start().ok()) << peer.logTail().toStdString();
        SshSession session;
        ASSERT_TRUE(session.connect(peer.host(), peer.port(), patient()).ok());
        ASSERT_TRUE(
            session.checkHostKey(home() + QStringLiteral("/knownHosts%1").arg(extension)).ok());
        ASSERT_TRUE(session.authenticatePublicKey(peer.user(), peer.clientKeyPath()).ok());
        SftpChannel sftp = std::move(session.openSftp().value());

        const QString folder = peer.dataFolder() + QStringLiteral("/replace");
        ASSERT_TRUE(QDir().mkpath(folder));
        // A hostile name for the shell that moves SCP files, and a name so long that the
        // temporary beside it has to be shortened to stay within 255 bytes.
        const QString hostile = QStringLiteral("it's $(touch pwned) a;b.bin");
        const QString longName = QString(125, QChar(0xe9)) + QStringLiteral(".bin"); // 254 bytes
        for (const QString& name : {hostile, longName}) {
            SCOPED_TRACE(name.toStdString());
            const QString remote = folder + QLatin1Char('/') + name;
            {
                QFile old(remote);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            ASSERT_EQ(::chmod(QFile::encodeName(remote).constData(), 0600), 0);
            const QByteArray sftpBytes = randomBytes(300000);
            Status sent = sftp.upload(writeFile(QStringLiteral("n1"), sftpBytes), remote);
            ASSERT_TRUE(sent.ok()) << text(sent.error());
            EXPECT_EQ(readFile(remote), sftpBytes);
            EXPECT_EQ(permissions(remote), 0644);

            // SCP does not use the extension: once is enough.
            if (!extension)
                continue;
            const QByteArray scpBytes = randomBytes(200000);
            sent = session.scpSendReplacing(writeFile(QStringLiteral("n2"), scpBytes), remote);
            ASSERT_TRUE(sent.ok()) << text(sent.error());
            EXPECT_EQ(readFile(remote), scpBytes);
            if (name == longName) {
                // Sent under its own name, SCP's announcement would not fit: refused at once.
                const Status direct = session.scpSend(writeFile(QStringLiteral("n2"), "x"), remote);
                ASSERT_FALSE(direct.ok());
                EXPECT_EQ(direct.error().code, SshErrorInvalidArgument);
                EXPECT_EQ(readFile(remote), scpBytes);
            }
        }
        // Nothing but the two files: no temporary names, nothing the shell was made to do.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name),
                  (QStringList{hostile, longName}));
        EXPECT_FALSE(QFileInfo::exists(remoteHome() + QStringLiteral("/pwned")));

        // A file that cannot be put in place: the temporary does not stay either.
        const Status onFolder =
            sftp.upload(writeFile(QStringLiteral("n3"), "x"), peer.dataFolder());
        EXPECT_FALSE(onFolder.ok());
        EXPECT_EQ(QDir(peer.dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// --- remote commands

TEST_F(SshSessionTest, RemoteCommandsTakeHostilePathsLiterally) {
    SshSession session;
    ASSERT_NO_FATAL_FAILURE(open(session));
    const QString hostile = QStringLiteral("up/%year%/it's $(touch pwned); x");
    const QString command =
        QStringLiteral("cd -- %1 && %2")
            .arg(shellQuote(m_peer.dataFolder()),
                 shellCommand(QStringLiteral("mkdir"), {QStringLiteral("-p")}, {hostile}));
    Result<SshCommandResult> made = session.execute(command);
    ASSERT_TRUE(made.ok()) << text(made.error());
    EXPECT_EQ(made->exitStatus, 0) << made->standardError.toStdString();
    EXPECT_TRUE(made->standardOutput.isEmpty());
    EXPECT_TRUE(made->standardError.isEmpty());
    EXPECT_TRUE(QFileInfo(data(hostile)).isDir());
    EXPECT_EQ(QDir(m_peer.dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("up")});
    EXPECT_FALSE(QFileInfo::exists(remoteHome() + QStringLiteral("/pwned")));

    // A failing mkdir: its status and message come back.
    Result<SshCommandResult> again =
        session.execute(shellCommand(QStringLiteral("mkdir"), {}, {data(hostile)}));
    ASSERT_TRUE(again.ok());
    EXPECT_NE(again->exitStatus, 0);
    EXPECT_TRUE(again->standardError.contains("File exists")) << again->standardError.toStdString();
}

TEST_F(SshSessionTest, RemoteCommandsReturnStatusAndBothStreams) {
    SshSession session;
    ASSERT_NO_FATAL_FAILURE(open(session));
    Result<SshCommandResult> r =
        session.execute(QStringLiteral("printf 'out\\n'; printf 'err\\n' >&2; exit 3"));
    ASSERT_TRUE(r.ok()) << text(r.error());
    EXPECT_EQ(r->exitStatus, 3);
    EXPECT_EQ(r->standardOutput, QByteArray("out\n"));
    EXPECT_EQ(r->standardError, QByteArray("err\n"));

    // A command reading its input ends: it gets an end of input.
    Result<SshCommandResult> reader = session.execute(QStringLiteral("cat; echo done"));
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(reader->standardOutput, QByteArray("done\n"));

    // More on the error stream than the channel window holds while output is waited for, and
    // output beyond the cap: read through, kept up to the cap.
    Result<SshCommandResult> big = session.execute(
        QStringLiteral("head -c 6000000 /dev/zero >&2; head -c 3000000 /dev/zero; echo end >&2"),
        1 << 20);
    ASSERT_TRUE(big.ok()) << text(big.error());
    EXPECT_EQ(big->exitStatus, 0);
    EXPECT_EQ(big->standardOutput.size(), 1 << 20);
    EXPECT_EQ(big->standardError.size(), 1 << 20);

    Result<SshCommandResult> killed = session.execute(QStringLiteral("kill -KILL $$"));
    ASSERT_TRUE(killed.ok());
    EXPECT_EQ(killed->exitSignal, QStringLiteral("KILL"));
    EXPECT_EQ(killed->exitStatus, -1);
}

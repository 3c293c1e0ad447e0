// The host-key check on known-hosts files, without a server: libssh2's known-hosts code fed
// with key blobs as a handshake would deliver them.
#include "TestEnvironment.h"
#include "platform/SshError.h"
#include "platform/SshKnownHosts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <gtest/gtest.h>
#include <libssh2.h>
#include <sys/stat.h>

using namespace sv;

namespace {

QByteArray sshString(const QByteArray& bytes) {
    const quint32 n = static_cast<quint32>(bytes.size());
    QByteArray out;
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + bytes;
}

// A key blob of the wire format: type name, then key material derived from `seed`.
QByteArray keyBlob(const QByteArray& type, const QByteArray& seed) {
    const QByteArray material = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    if (type == "ssh-ed25519")
        return sshString(type) + sshString(material);
    return sshString(type) + sshString("nistp256") + sshString('\x04' + material + material);
}

struct Key {
    QByteArray blob;
    int type;
    QString line() const { // the key fields of a known-hosts line
        QDataStream s(blob);
        quint32 n = 0;
        s >> n;
        return QString::fromLatin1(blob.mid(4, n) + ' ' + blob.toBase64());
    }
};

const Key kEd25519{keyBlob("ssh-ed25519", "one"), LIBSSH2_HOSTKEY_TYPE_ED25519};
const Key kOtherEd25519{keyBlob("ssh-ed25519", "two"), LIBSSH2_HOSTKEY_TYPE_ED25519};
const Key kEcdsa{keyBlob("ecdsa-sha2-nistp256", "three"), LIBSSH2_HOSTKEY_TYPE_ECDSA_256};

class SshKnownHostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        libssh2_init(0);
        m_session = libssh2_session_init();
        ASSERT_NE(m_session, nullptr);
        m_path = test::makeFolder(QStringLiteral("ssh")) + QStringLiteral("/knownHosts");
    }
    void TearDown() override { libssh2_session_free(m_session); }

    Result<HostKeyOutcome> check(const QString& host, quint16 port, const Key& key) {
        return SshKnownHosts::check(m_session, m_path, host, port, key.blob, key.type);
    }
    void write(const QByteArray& content) {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray content() const { return test::readFile(m_path); }

    LIBSSH2_SESSION* m_session = nullptr;
    QString m_path;
};

} // namespace

TEST(SshKnownHostsNames, BareForPort22BracketedOtherwise) {
    const struct {
        QString host;
        quint16 port;
        QString name;
    } cases[] = {
        {QStringLiteral("example.com"), 22, QStringLiteral("example.com")},
        {QStringLiteral("Example.COM"), 22, QStringLiteral("example.com")},
        {QStringLiteral("example.com"), 2222, QStringLiteral("[example.com]:2222")},
        {QStringLiteral("127.0.0.1"), 2222, QStringLiteral("[127.0.0.1]:2222")},
        {QStringLiteral("::1"), 22, QStringLiteral("::1")},
        {QStringLiteral("::1"), 2222, QStringLiteral("[::1]:2222")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SshKnownHosts::entryName(c.host, c.port), c.name) << c.host.toStdString();
}

TEST_F(SshKnownHostsTest, UnknownHostIsAppendedOnceThenMatches) {
    for (const quint16 port : {quint16(22), quint16(2222)}) {
        SCOPED_TRACE(port);
        QFile::remove(m_path);
        Result<HostKeyOutcome> first = check(QStringLiteral("example.com"), port, kEd25519);
        ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
        EXPECT_EQ(*first, HostKeyOutcome::Added);
        const QByteArray expected = (SshKnownHosts::entryName(QStringLiteral("example.com"), port) +
                                     QLatin1Char(' ') + kEd25519.line() + QLatin1Char('\n'))
                                        .toLatin1();
        EXPECT_EQ(content(), expected);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);

        Result<HostKeyOutcome> second = check(QStringLiteral("example.com"), port, kEd25519);
        ASSERT_TRUE(second.ok());
        EXPECT_EQ(*second, HostKeyOutcome::Match);
        EXPECT_EQ(content(), expected);
    }
}

TEST_F(SshKnownHostsTest, AChangedKeyIsRefusedAndTheFileStaysAsItWas) {
    const QByteArray original = "# my hosts\n[example.com]:2222 " + kEd25519.line().toLatin1() +
                                "\nother.example " + kOtherEd25519.line().toLatin1() + "\n";
    write(original);
    const struct {
        const char* what;
        quint16 port;
        Key offered;
    } cases[] = {
        {"same type, other key", 2222, kOtherEd25519},
        {"a key of another type", 2222, kEcdsa},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Result<HostKeyOutcome> r = check(QStringLiteral("example.com"), c.port, c.offered);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().domain, kSshErrorDomain);
        EXPECT_EQ(r.error().code, SshErrorHostKeyChanged);
        EXPECT_EQ(content(), original);
    }
}

TEST_F(SshKnownHostsTest, EntriesAreMatchedByHostAndPortExactly) {
    write("example.com " + kEd25519.line().toLatin1() + "\n[example.com]:2222 " +
          kEcdsa.line().toLatin1() + "\n[example.com]:2222 " + kEd25519.line().toLatin1() + "\n");
    // Any entry of the host holding the key is a match.
    EXPECT_EQ(check(QStringLiteral("example.com"), 2222, kEcdsa).valueOr({}),
              HostKeyOutcome::Match);
    EXPECT_EQ(check(QStringLiteral("EXAMPLE.com"), 2222, kEd25519).valueOr({}),
              HostKeyOutcome::Match);
    // The port-22 entry says nothing about port 2223, and the port entries nothing about 22.
    EXPECT_EQ(check(QStringLiteral("example.com"), 2223, kOtherEd25519).valueOr({}),
              HostKeyOutcome::Added);
    EXPECT_EQ(check(QStringLiteral("example.com"), 22, kEcdsa).error().code,
              SshErrorHostKeyChanged);
}

TEST_F(SshKnownHostsTest, HashedEntriesMatch) {
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233");
    const QByteArray hash =
        QMessageAuthenticationCode::hash("[example.com]:2222", salt, QCryptographicHash::Sha1);
    write("|1|" + salt.toBase64() + "|" + hash.toBase64() + " " + kEd25519.line().toLatin1() +
          "\n");
    EXPECT_EQ(check(QStringLiteral("example.com"), 2222, kEd25519).valueOr({}),
              HostKeyOutcome::Match);
    EXPECT_EQ(check(QStringLiteral("example.com"), 2222, kOtherEd25519).error().code,
              SshErrorHostKeyChanged);
}

TEST_F(SshKnownHostsTest, LinesLibsshCannotReadAreKeptAndDoNotHideTheOthers) {
    const QByteArray original =
        "# comment\n\n@cert-authority *.example ssh-ed25519 AAAA\nthis is not an entry\n"
        "example.com " +
        kEd25519.line().toLatin1() + "\n[new.example]:2222 ssh-foo AAAAB3Nz"; // no final newline
    write(original);
    EXPECT_EQ(check(QStringLiteral("example.com"), 22, kEd25519).valueOr({}),
              HostKeyOutcome::Match);
    EXPECT_EQ(check(QStringLiteral("example.com"), 22, kOtherEd25519).error().code,
              SshErrorHostKeyChanged);

    ASSERT_EQ(check(QStringLiteral("new.example"), 2200, kEcdsa).valueOr({}),
              HostKeyOutcome::Added);
    EXPECT_EQ(content(), original + "\n[new.example]:2200 " + kEcdsa.line().toLatin1() + "\n");
}

TEST_F(SshKnownHostsTest, ACheckThatCannotBeMadeIsAnError) {
    // No key from the server.
    Result<HostKeyOutcome> noKey =
        SshKnownHosts::check(m_session, m_path, QStringLiteral("example.com"), 22, {}, 0);
    ASSERT_FALSE(noKey.ok());
    EXPECT_EQ(noKey.error().code, SshErrorHostKeyUnverifiable);

    // A known-hosts "file" that cannot be read.
    ASSERT_TRUE(QDir().mkpath(m_path));
    Result<HostKeyOutcome> unreadable = check(QStringLiteral("example.com"), 22, kEd25519);
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().code, SshErrorHostKeyUnverifiable);
    EXPECT_TRUE(QFileInfo(m_path).isDir());
}

TEST_F(SshKnownHostsTest, AnUnwritableFileLeavesTheHostUnrecorded) {
    m_path = test::home() + QStringLiteral("/no such folder/knownHosts");
    Result<HostKeyOutcome> r = check(QStringLiteral("example.com"), 22, kEd25519);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, HostKeyOutcome::NotRecorded);
    EXPECT_FALSE(QFileInfo::exists(m_path));
}

#include "FtpPeer.h"

#include "PeerSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sv::test {

namespace {

const QString kPeer = QStringLiteral("pure-ftpd");
const QString kServer = QStringLiteral("/usr/sbin/pure-ftpd");
const QString kPasswordTool = QStringLiteral("/usr/bin/pure-pw");

// Below the kernel's ephemeral range (32768…), which other peers' ports come from.
constexpr int kPassiveFloor = 20000;
constexpr int kPassiveCeiling = 32000;

bool portsBindable(int first, int count) {
    std::vector<int> sockets;
    bool all = true;
    for (int port = first; port < first + count && all; ++port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockets.push_back(fd);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<quint16>(port));
        all = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    for (int fd : sockets)
        ::close(fd);
    return all;
}

} // namespace

FtpPeer::FtpPeer()
    : FtpPeer(Options()) {}

FtpPeer::FtpPeer(Options options)
    : PeerProcess(QStringLiteral("pure-ftpd"))
    , m_options(std::move(options)) {}

QString FtpPeer::dataFolder() const {
    return folder() + QStringLiteral("/data");
}

QString FtpPeer::databasePath() const {
    return folder() + QStringLiteral("/pureftpd.pdb");
}

QString FtpPeer::certificatePath() const {
    return m_options.tls == Tls::Off ? QString() : folder() + QStringLiteral("/certificate.pem");
}

QString FtpPeer::url(const QString& path) const {
    QString p = path;
    if (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return QStringLiteral("ftp://%1:%2/%3").arg(host()).arg(port()).arg(p);
}

Status FtpPeer::placeFile(const QString& relativePath, const QByteArray& bytes) const {
    return placeServedFile(dataFolder(), relativePath, bytes);
}

Status FtpPeer::writeUserDatabase() const {
    const unsigned uid = kServiceUid;
    const unsigned gid = kServiceGid;
    // pure-pw would hash with argon2 tuned to take seconds, paid again at every login; a
    // SHA-512 crypt hash (which pure-ftpd checks with crypt()) keeps logins quick.
    const ToolRun hash =
        runTool(QStringLiteral("openssl"),
                {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-stdin")},
                m_options.password.toUtf8() + '\n');
    if (hash.exitCode != 0 || !hash.out.startsWith("$6$"))
        return peerError(
            kPeer, QStringLiteral("openssl passwd failed: %1").arg(QString::fromUtf8(hash.out)));
    // user:hash:uid:gid:gecos:home — "/./" at the end of the home chroots the user into it.
    const QString line = QStringLiteral("%1:%2:%3:%4::%5/./::::::::::::\n")
                             .arg(m_options.user, QString::fromUtf8(hash.out.trimmed()))
                             .arg(uid)
                             .arg(gid)
                             .arg(dataFolder());
    const QString passwd = folder() + QStringLiteral("/pureftpd.passwd");
    if (Status s = writePeerFile(passwd, line.toUtf8()); !s)
        return s;
    const ToolRun db = runTool(
        kPasswordTool, {QStringLiteral("mkdb"), databasePath(), QStringLiteral("-f"), passwd});
    if (db.exitCode != 0)
        return peerError(
            kPeer, QStringLiteral("pure-pw mkdb failed: %1").arg(QString::fromUtf8(db.out)));
    return {};
}

Status FtpPeer::start() {
    for (const QString& tool : {kServer, kPasswordTool})
        if (!QFileInfo(tool).isExecutable())
            return peerError(kPeer, QStringLiteral("%1 is missing (install pure-ftpd)").arg(tool));
    // Its privilege separation refuses every login when it is not started as root.
    if (!runsAsRoot())
        return peerError(kPeer, QStringLiteral("needs to be started as root"));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (!plainName.match(m_options.user).hasMatch() || m_options.password.isEmpty() ||
        m_options.passivePortCount < 1)
        return peerError(kPeer, QStringLiteral("a plain user name, a password and passive ports "
                                               "are needed"));
    if (!QDir().mkpath(dataFolder()))
        return peerError(kPeer, QStringLiteral("cannot create %1").arg(dataFolder()));
    if (Status s = letServiceAccountThrough(folder()); !s)
        return s;
    if (Status s = handToServiceAccount(dataFolder()); !s)
        return s;
    if (Status s = writeUserDatabase(); !s)
        return s;
    if (m_options.tls != Tls::Off)
        if (Status s =
                makeSelfSignedCertificate(certificatePath(), folder() + QStringLiteral("/key.pem"));
            !s)
            return s;
    return PeerProcess::start([this](quint16 port) { return prepare(port); });
}

Result<PeerProcess::Launch> FtpPeer::prepare(quint16 port) {
    const int count = m_options.passivePortCount;
    m_passiveMin = 0;
    for (int attempt = 0; attempt < 50 && m_passiveMin == 0; ++attempt) {
        const int first =
            QRandomGenerator::global()->bounded(kPassiveFloor, kPassiveCeiling - count);
        if (portsBindable(first, count))
            m_passiveMin = static_cast<quint16>(first);
    }
    if (m_passiveMin == 0)
        return peerError(kPeer, QStringLiteral("no free range of %1 passive ports").arg(count));
    m_passiveMax = static_cast<quint16>(m_passiveMin + count - 1);

    QStringList arguments{
        QStringLiteral("--bind"),
        QStringLiteral("%1,%2").arg(host()).arg(port),
        QStringLiteral("--login"),
        QStringLiteral("puredb:") + databasePath(),
        QStringLiteral("--noanonymous"),
        QStringLiteral("--chrooteveryone"),
        QStringLiteral("--dontresolve"),
        QStringLiteral("--displaydotfiles"),
        QStringLiteral("--passiveportrange"),
        QStringLiteral("%1:%2").arg(m_passiveMin).arg(m_passiveMax),
        QStringLiteral("--forcepassiveip"),
        host(),
        // Tests open several connections at once (parallel uploads, retries).
        QStringLiteral("--maxclientsnumber"),
        QStringLiteral("100"),
        QStringLiteral("--maxidletime"),
        QStringLiteral("5"),
        QStringLiteral("--syslogfacility"),
        QStringLiteral("none"),
        QStringLiteral("--pidfile"),
        folder() + QStringLiteral("/pure-ftpd.pid"),
    };
    switch (m_options.tls) {
    case Tls::Off:
        arguments << QStringLiteral("--tls") << QStringLiteral("0");
        break;
    case Tls::Optional:
        arguments << QStringLiteral("--tls") << QStringLiteral("1");
        break;
    case Tls::Required:
        arguments << QStringLiteral("--tls") << QStringLiteral("2");
        break;
    }
    if (m_options.tls != Tls::Off)
        arguments << QStringLiteral("--certfile")
                  << certificatePath() + QLatin1Char(',') + folder() + QStringLiteral("/key.pem");
    arguments << m_options.extraArguments;
    return Launch{kServer, arguments, "220"};
}

} // namespace sv::test

#include "SshdPeer.h"
#include "PeerSupport.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::test {

namespace {

const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.TestPeer");
const QString kSshd = QStringLiteral("/usr/sbin/sshd");
const QString kPrivilegeSeparationFolder = QStringLiteral("/run/sshd");

Error peerError(const QString& message) {
    return makeError(kErrorDomain, 1, QStringLiteral("sshd peer: ") + message);
}

ToolRun run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    return runTool(program, arguments, input);
}

Status writeText(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        return peerError(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    f.close();
    f.setPermissions(permissions);
    return {};
}

QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// "type base64 comment" → "type base64"
QString withoutComment(const QString& publicKey) {
    return publicKey.section(QLatin1Char(' '), 0, 1);
}

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString currentUser() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
}

constexpr auto kPrivate = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

SshdPeer::SshdPeer()
    : SshdPeer(Options()) {}

SshdPeer::SshdPeer(Options options)
    : PeerProcess(QStringLiteral("sshd"))
    , m_options(std::move(options))
    , m_user(currentUser()) {}

QString SshdPeer::clientKeyPath() const {
    return folder() + QStringLiteral("/client_ed25519");
}
QString SshdPeer::clientPublicKey() const {
    return QString::fromUtf8(readText(clientKeyPath() + QStringLiteral(".pub")));
}
QString SshdPeer::knownHostsPath() const {
    return folder() + QStringLiteral("/known_hosts");
}
QString SshdPeer::dataFolder() const {
    return folder() + QStringLiteral("/data");
}
QString SshdPeer::configPath() const {
    return folder() + QStringLiteral("/sshd_config");
}

QStringList SshdPeer::hostPublicKeys() const {
    QStringList keys;
    for (const QString& type : m_options.hostKeyTypes)
        keys << withoutComment(QString::fromUtf8(
            readText(folder() + QStringLiteral("/ssh_host_%1_key.pub").arg(type))));
    return keys;
}

QString SshdPeer::knownHostsLine() const {
    return QStringLiteral("[%1]:%2 %3").arg(host()).arg(port()).arg(hostPublicKey());
}

Status SshdPeer::makeKeyPair(const QString& path, const QString& type, const QString& passphrase,
                             const QStringList& extraArguments) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".pub"));
    QStringList arguments{QStringLiteral("-q"),      QStringLiteral("-t"), type,
                          QStringLiteral("-N"),      passphrase,           QStringLiteral("-C"),
                          QStringLiteral("sv-test"), QStringLiteral("-f"), path};
    arguments << extraArguments;
    const ToolRun r = run(QStringLiteral("ssh-keygen"), arguments);
    if (r.exitCode != 0)
        return peerError(
            QStringLiteral("ssh-keygen -t %1 failed: %2").arg(type, QString::fromUtf8(r.out)));
    return {};
}

Status SshdPeer::regenerateHostKey() {
    const QString old = hostPublicKey();
    const QString path = folder() + QStringLiteral("/ssh_host_ed25519_key");
    if (Status made = makeKeyPair(path, QStringLiteral("ed25519")); !made)
        return made;
    if (hostPublicKey() == old)
        return makeError(QStringLiteral("test"), 1, QStringLiteral("ssh-keygen made the same host key"));
    if (::kill(static_cast<pid_t>(pid()), SIGHUP) != 0)
        return makeError(QStringLiteral("test"), 1, QStringLiteral("sshd could not be told to reload"));
    const QString wanted = hostPublicKey().section(QLatin1Char(' '), 1, 1);
    const bool presented = waitUntil(
        [&] {
            QProcess scan;
            scan.start(QStringLiteral("ssh-keyscan"),
                       {QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-p"),
                        QString::number(port()), host()});
            scan.waitForFinished(5000);
            return QString::fromUtf8(scan.readAllStandardOutput()).contains(wanted);
        },
        20000);
    if (!presented)
        return makeError(QStringLiteral("test"), 1, QStringLiteral("sshd did not take the new host key"));
    return {};
}

Status SshdPeer::authorizeKey(const QString& publicKeyLine) {
    QFile f(folder() + QStringLiteral("/authorized_keys"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return peerError(QStringLiteral("cannot write authorized_keys: %1").arg(f.errorString()));
    f.write(publicKeyLine.trimmed().toUtf8() + '\n');
    return {};
}

QStringList SshdPeer::sshArguments() const {
    return {QStringLiteral("-F"),
            QStringLiteral("/dev/null"),
            QStringLiteral("-p"),
            QString::number(port()),
            QStringLiteral("-i"),
            clientKeyPath(),
            QStringLiteral("-o"),
            QStringLiteral("IdentitiesOnly=yes"),
            QStringLiteral("-o"),
            QStringLiteral("UserKnownHostsFile=") + knownHostsPath(),
            QStringLiteral("-o"),
            QStringLiteral("GlobalKnownHostsFile=/dev/null"),
            QStringLiteral("-o"),
            QStringLiteral("StrictHostKeyChecking=yes"),
            QStringLiteral("-o"),
            QStringLiteral("BatchMode=yes"),
            QStringLiteral("-o"),
            QStringLiteral("ConnectTimeout=10"),
            m_user + QStringLiteral("@") + host()};
}

Status SshdPeer::writeShadow(const QString& path) const {
    const ToolRun hash = run(QStringLiteral("openssl"),
                         {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-stdin")},
                         m_options.password.toUtf8() + '\n');
    if (hash.exitCode != 0 || !hash.out.startsWith("$6$"))
        return peerError(
            QStringLiteral("openssl passwd failed: %1").arg(QString::fromUtf8(hash.out)));
    return writeText(path, m_user.toUtf8() + ':' + hash.out.trimmed() + ":19000:0:99999:7:::\n",
                     kPrivate);
}

Status SshdPeer::start() {
    if (!QFileInfo(kSshd).isExecutable())
        return peerError(QStringLiteral("%1 is missing (install openssh-server)").arg(kSshd));
    // Run as root, sshd insists on its privilege-separation folder, which the package's service
    // unit would create at boot.
    if (::geteuid() == 0 && !QFileInfo::exists(kPrivilegeSeparationFolder) &&
        ::mkdir(kPrivilegeSeparationFolder.toLocal8Bit().constData(), 0755) != 0)
        return peerError(
            QStringLiteral("%1 is missing and cannot be created").arg(kPrivilegeSeparationFolder));
    if (!QDir().mkpath(dataFolder()))
        return peerError(QStringLiteral("cannot create %1").arg(dataFolder()));

    for (const QString& type : m_options.hostKeyTypes)
        if (Status s = makeKeyPair(folder() + QStringLiteral("/ssh_host_%1_key").arg(type), type);
            !s)
            return s;
    if (Status s = makeKeyPair(clientKeyPath()); !s)
        return s;
    if (Status s = writeText(folder() + QStringLiteral("/authorized_keys"),
                             clientPublicKey().toUtf8() + '\n', kPrivate);
        !s)
        return s;

    m_passwordLogin = false;
    if (m_options.passwordLogin && ::geteuid() == 0) {
        const QString shadow = folder() + QStringLiteral("/shadow");
        if (Status s = writeShadow(shadow); !s)
            return s;
        // Whether this machine lets us make a private mount namespace (containers may not).
        m_passwordLogin =
            run(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                 QStringLiteral("private"), QStringLiteral("--"), QStringLiteral("mount"),
                 QStringLiteral("--bind"), shadow, QStringLiteral("/etc/shadow")})
                .exitCode == 0;
        // Keyboard-interactive logins go through PAM: a stack of our own that checks the
        // password against the shadow file above and permits everything else.
        if (m_passwordLogin && m_options.keyboardInteractiveLogin)
            if (Status s = writeText(folder() + QStringLiteral("/pam-sshd"),
                                     "auth required pam_unix.so nodelay\n"
                                     "account required pam_permit.so\n"
                                     "session required pam_permit.so\n"
                                     "password required pam_deny.so\n",
                                     kPrivate);
                !s)
                return s;
    }

    if (Status s = PeerProcess::start([this](quint16 port) { return prepare(port); }); !s)
        return s;

    QByteArray knownHosts;
    for (const QString& key : hostPublicKeys())
        knownHosts += QStringLiteral("[%1]:%2 %3\n").arg(host()).arg(port()).arg(key).toUtf8();
    return writeText(knownHostsPath(), knownHosts, kPrivate);
}

Result<PeerProcess::Launch> SshdPeer::prepare(quint16 port) {
    QStringList config{
        QStringLiteral("Port %1").arg(port),
        QStringLiteral("ListenAddress 127.0.0.1"),
        QStringLiteral("PidFile %1").arg(quoted(folder() + QStringLiteral("/sshd.pid"))),
        QStringLiteral("AuthorizedKeysFile %1")
            .arg(quoted(folder() + QStringLiteral("/authorized_keys"))),
        QStringLiteral("AllowUsers %1").arg(m_user),
        QStringLiteral("UsePAM %1").arg(keyboardInteractive() ? "yes" : "no"),
        QStringLiteral("StrictModes no"),
        QStringLiteral("PermitRootLogin yes"),
        QStringLiteral("PubkeyAuthentication yes"),
        QStringLiteral("PasswordAuthentication %1")
            .arg(m_passwordLogin && !keyboardInteractive() ? "yes" : "no"),
        QStringLiteral("KbdInteractiveAuthentication %1").arg(keyboardInteractive() ? "yes" : "no"),
        QStringLiteral("PermitEmptyPasswords no"),
        QStringLiteral("UseDNS no"),
        QStringLiteral("PrintMotd no"),
        QStringLiteral("LoginGraceTime 30"),
        // Tests open many connections at once (parallel uploads, retries).
        QStringLiteral("MaxStartups 100:30:200"),
        QStringLiteral("MaxSessions 100"),
        QStringLiteral("LogLevel VERBOSE"),
        // Bash reads the user's ~/.bashrc for commands that sshd starts, but only at the first
        // shell level: starting one level up keeps commands off the machine's shell set-up
        // (which may be slow, or print).
        QStringLiteral("SetEnv SHLVL=1"),
        QStringLiteral("Subsystem sftp internal-sftp -d %1 %2")
            .arg(dataFolder(), m_options.sftpOptions.join(QLatin1Char(' '))),
    };
    for (const QString& type : m_options.hostKeyTypes)
        config << QStringLiteral("HostKey %1")
                      .arg(quoted(folder() + QStringLiteral("/ssh_host_%1_key").arg(type)));
    config << m_options.extraConfig;
    if (Status s =
            writeText(configPath(), config.join(QLatin1Char('\n')).toUtf8() + '\n', kPrivate);
        !s)
        return s.error();

    const QStringList sshd{kSshd, QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                           configPath()};
    if (!m_passwordLogin)
        return Launch{sshd.first(), sshd.mid(1), "SSH-2.0-"};
    // In a mount namespace of its own, sshd sees our shadow file (and PAM stack) in place of the
    // system's.
    QStringList arguments{
        QStringLiteral("--mount"),
        QStringLiteral("--propagation"),
        QStringLiteral("private"),
        QStringLiteral("--"),
        QStringLiteral("/bin/sh"),
        QStringLiteral("-c"),
        QStringLiteral("mount --bind \"$1\" /etc/shadow && "
                       "{ [ -z \"$2\" ] || mount --bind \"$2\" /etc/pam.d/sshd; } && "
                       "shift 2 && exec \"$@\""),
        QStringLiteral("sh"),
        folder() + QStringLiteral("/shadow"),
        keyboardInteractive() ? folder() + QStringLiteral("/pam-sshd") : QString()};
    arguments << sshd;
    return Launch{QStringLiteral("unshare"), arguments, "SSH-2.0-"};
}

} // namespace sv::test

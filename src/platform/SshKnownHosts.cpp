#include "platform/SshKnownHosts.h"

#include "platform/Log.h"
#include "platform/SshError.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <libssh2.h>
#include <memory>
#include <unistd.h>

namespace sv {

namespace {

struct KnownHostsDeleter {
    void operator()(LIBSSH2_KNOWNHOSTS* hosts) const { libssh2_knownhost_free(hosts); }
};
using KnownHosts = std::unique_ptr<LIBSSH2_KNOWNHOSTS, KnownHostsDeleter>;

Error unverifiable(const QString& host, const QString& why) {
    SV_LOG_INFO(
        QStringLiteral("%1 host key: failure, unable to validate host key due to local error")
            .arg(host));
    return makeError(kSshErrorDomain, SshErrorHostKeyUnverifiable,
                     QStringLiteral("The host key of %1 could not be checked (%2).").arg(host, why),
                     {{QStringLiteral("host"), host}});
}

// The known-hosts key type of a key the handshake delivered; 0 when there is none.
int knownHostKeyType(int hostKeyType) {
    switch (hostKeyType) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return LIBSSH2_KNOWNHOST_KEY_ED25519;
    default:
        return 0;
    }
}

bool appendLine(const QString& path, const QByteArray& line) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // One write, so concurrent sessions appending at once do not interleave their lines.
    const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    const bool closed = ::close(fd) == 0;
    return written == line.size() && closed;
}

HostKeyOutcome add(LIBSSH2_KNOWNHOSTS* hosts, const QString& path, const QString& host,
                   const QByteArray& name, const QByteArray& existing, const QByteArray& key,
                   int keyType) {
    const int type = knownHostKeyType(keyType);
    libssh2_knownhost* entry = nullptr;
    if (type == 0 ||
        libssh2_knownhost_addc(hosts, name.constData(), nullptr, key.constData(),
                               static_cast<size_t>(key.size()), nullptr, 0,
                               LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | type,
                               &entry) != 0) {
        SV_LOG_WARNING(QStringLiteral("Cannot make a known-hosts entry for %1").arg(host));
        return HostKeyOutcome::NotRecorded;
    }
    QByteArray line(4096, '\0');
    size_t length = 0;
    int rc = LIBSSH2_ERROR_BUFFER_TOO_SMALL;
    while (rc == LIBSSH2_ERROR_BUFFER_TOO_SMALL && line.size() <= (1 << 20)) {
        rc =
            libssh2_knownhost_writeline(hosts, entry, line.data(), static_cast<size_t>(line.size()),
                                        &length, LIBSSH2_KNOWNHOST_FILE_OPENSSH);
        if (rc == LIBSSH2_ERROR_BUFFER_TOO_SMALL)
            line.resize(line.size() * 4);
    }
    if (rc != 0) {
        SV_LOG_WARNING(QStringLiteral("Cannot write a known-hosts entry for %1").arg(host));
        return HostKeyOutcome::NotRecorded;
    }
    line.truncate(static_cast<qsizetype>(length));
    if (!line.endsWith('\n'))
        line.append('\n');
    if (!existing.isEmpty() && !existing.endsWith('\n'))
        line.prepend('\n');
    if (!appendLine(path, line)) {
        SV_LOG_WARNING(QStringLiteral("Cannot add %1 to the known-hosts file %2: %3")
                           .arg(host, path, QString::fromLocal8Bit(::strerror(errno))));
        return HostKeyOutcome::NotRecorded;
    }
    return HostKeyOutcome::Added;
}

} // namespace

QString SshKnownHosts::entryName(const QString& host, quint16 port) {
    const QString name = host.toLower();
    return port == 22 ? name : QStringLiteral("[%1]:%2").arg(name).arg(port);
}

Result<HostKeyOutcome> SshKnownHosts::check(LIBSSH2_SESSION* session, const QString& path,
                                            const QString& host, quint16 port,
                                            const QByteArray& key, int keyType) {
    if (key.isEmpty())
        return unverifiable(host, QStringLiteral("the server presented no key"));

    QByteArray content;
    QFile file(path);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!file.open(QIODevice::ReadOnly))
            return unverifiable(
                host,
                QStringLiteral("the known-hosts file cannot be read: %1").arg(file.errorString()));
        content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return unverifiable(
                host,
                QStringLiteral("the known-hosts file cannot be read: %1").arg(file.errorString()));
        file.close();
    }

    KnownHosts hosts(session ? libssh2_knownhost_init(session) : nullptr);
    if (!hosts)
        return unverifiable(host, QStringLiteral("out of memory"));
    int unreadable = 0;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // One line libssh2 cannot read (a marker, a key type it does not know) must not hide the
        // others, as reading the whole file at once would.
        if (libssh2_knownhost_readline(hosts.get(), line.constData(),
                                       static_cast<size_t>(line.size()),
                                       LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0)
            ++unreadable;
    }
    if (unreadable > 0)
        SV_LOG_INFO(QStringLiteral("Skipped %1 unreadable line(s) of the known-hosts file %2")
                        .arg(unreadable)
                        .arg(path));

    // The name is matched as written ("[host]:port" or "host"), port -1, so that an entry for
    // port 22 is not taken for another port; no key type, so that an entry of another type
    // counts as a different key rather than as an unknown host.
    const QByteArray name = entryName(host, port).toUtf8();
    libssh2_knownhost* found = nullptr;
    const int rc = libssh2_knownhost_checkp(
        hosts.get(), name.constData(), -1, key.constData(), static_cast<size_t>(key.size()),
        LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW, &found);
    switch (rc) {
    case LIBSSH2_KNOWNHOST_CHECK_MATCH:
        SV_LOG_INFO(QStringLiteral("%1 host key: match").arg(host));
        return HostKeyOutcome::Match;
    case LIBSSH2_KNOWNHOST_CHECK_MISMATCH:
        SV_LOG_INFO(QStringLiteral("%1 host key: missmatch, aborting").arg(host));
        return makeError(kSshErrorDomain, SshErrorHostKeyChanged,
                         QStringLiteral("The SSH host key of %1 has changed.").arg(host),
                         {{QStringLiteral("host"), host}, {QStringLiteral("port"), port}});
    case LIBSSH2_KNOWNHOST_CHECK_NOTFOUND:
        SV_LOG_INFO(QStringLiteral("%1 host key: not found, adding to known hosts file").arg(host));
        return add(hosts.get(), path, host, name, content, key, keyType);
    default:
        return unverifiable(host, QStringLiteral("libssh2 could not compare the key"));
    }
}

} // namespace sv

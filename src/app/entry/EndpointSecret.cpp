#include "app/entry/EndpointSecret.h"

#include "platform/Crypto.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::endpointsecret {

namespace {

constexpr int kLength = 23;
const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Endpoint");

Error failure(const QString& what) {
    return makeError(kDomain, 1,
                     QStringLiteral("%1 %2: %3")
                         .arg(what, path(), QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

QString path() {
    return paths::configFolder() + QStringLiteral("/endpoint-secret");
}

Result<QByteArray> load() {
    const QByteArray native = QFile::encodeName(path());
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(QStringLiteral("Cannot read the endpoint secret"));
    struct stat st {};
    char buffer[64];
    const ssize_t n = ::fstat(fd, &st) == 0 ? ::read(fd, buffer, sizeof buffer) : -1;
    ::close(fd);
    if (n < 0)
        return failure(QStringLiteral("Cannot read the endpoint secret"));
    if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return makeError(
            kDomain, 2,
            QStringLiteral("The endpoint secret %1 is readable by others; it is not used.")
                .arg(path()));
    const QByteArray secret = QByteArray(buffer, n).trimmed();
    if (secret.size() != kLength)
        return makeError(kDomain, 3,
                         QStringLiteral("The endpoint secret %1 is damaged.").arg(path()));
    return secret;
}

Result<QByteArray> loadOrCreate() {
    if (QFile::exists(path()) || QFileInfo(path()).isSymLink())
        return load();
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray secret;
    while (secret.size() < kLength) {
        const auto bytes = crypto::randomBytes(64);
        if (!bytes)
            return makeError(kDomain, 4,
                             QStringLiteral("No random bytes for the endpoint secret."));
        for (char c : *bytes) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 248 && secret.size() < kLength) // 248 = 4 × 62: no bias
                secret.append(alphabet[u % 62]);
        }
    }
    auto fd = paths::createExclusiveFile(path(), 0600);
    if (!fd) {
        // Another start made it first.
        if (QFile::exists(path()))
            return load();
        return fd.error();
    }
    const QByteArray line = secret + '\n';
    const bool written =
        ::write(*fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(*fd) == 0;
    ::close(*fd);
    if (!written) {
        QFile::remove(path());
        return failure(QStringLiteral("Cannot write the endpoint secret"));
    }
    return secret;
}

} // namespace sv::endpointsecret

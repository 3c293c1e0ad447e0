#include "transports/s3/S3FileDigest.h"

#include "platform/Crypto.h"
#include "platform/HttpError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace sv {

namespace {

constexpr qint64 kPieceSize = 1024 * 1024;

Error readError(const QString& path, const QString& why) {
    return makeError(kHttpErrorDomain, HttpErrorFileRead,
                     QStringLiteral("The file %1 could not be read: %2.").arg(path, why),
                     {{QStringLiteral("path"), path}});
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Result<QByteArray> S3FileDigest::sha256Hex(const QString& path, qint64 offset, qint64 length,
                                           const Stop& stop) {
    if (offset < 0 || length < 0)
        return readError(path, QStringLiteral("the byte range is not valid"));
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return readError(path, QString::fromLocal8Bit(std::strerror(errno)));
    ::posix_fadvise(fd.get(), off_t(offset), off_t(length), POSIX_FADV_SEQUENTIAL);

    crypto::Digest digest(crypto::DigestAlgorithm::Sha256);
    std::vector<char> buffer(size_t(std::min(kPieceSize, std::max<qint64>(length, 1))));
    qint64 done = 0;
    while (done < length) {
        if (stop && stop())
            return makeError(kHttpErrorDomain, HttpErrorCancelled,
                             QStringLiteral("The transfer was cancelled."));
        const qint64 wanted = std::min<qint64>(qint64(buffer.size()), length - done);
        const ssize_t n = ::pread(fd.get(), buffer.data(), size_t(wanted), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return readError(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (n == 0)
            return makeError(
                kHttpErrorDomain, HttpErrorFileRead,
                QStringLiteral("The file %1 became shorter while it was being sent.").arg(path),
                {{QStringLiteral("path"), path}});
        digest.update(buffer.data(), qsizetype(n));
        done += n;
    }
    return digest.final().toHex();
}

} // namespace sv

#include "platform/AtomicFile.h"

#include "platform/WholeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

Error writeError(const QString& path, int err) {
    return makeError(
        QStringLiteral("NSPOSIXErrorDomain"), err,
        QStringLiteral("The file “%1” couldn’t be written: %2")
            .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(err))),
        {{QStringLiteral("path"), path}});
}

} // namespace

Status writeFileAtomically(const QString& path, const QByteArray& bytes, int mode) {
    // A short fixed prefix keeps the hidden name within NAME_MAX whatever the file is called.
    QByteArray temporary =
        QFile::encodeName(QFileInfo(path).path() + QStringLiteral("/.sv-part-XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return writeError(path, errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temporary.constData());
        return writeError(path, err);
    };
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return fail(errno);
    if (const int error = writeWholeAndSync(fd, bytes))
        return fail(error);
    // close() is where a delayed write error (network file systems, quotas) shows up.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.constData());
        return writeError(path, err);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int err = errno;
        ::unlink(temporary.constData());
        return writeError(path, err);
    }
    return {};
}

} // namespace sv

#include "platform/OutsideFile.h"

#include "platform/Log.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::outsidefile {

namespace {

struct Descriptor {
    explicit Descriptor(int value = -1)
        : fd(value) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    int fd;
};

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Error refused(const QString& path, int code, const QString& reason) {
    const Error error =
        makeError(kErrorDomain, code, QStringLiteral("%1 is not read: %2").arg(path, reason),
                  {{QStringLiteral("path"), path}});
    // Each refusal once (per path and reason): the same file is asked for again on every pass.
    static std::mutex mutex;
    static QSet<QString> logged;
    const QString key = error.message;
    bool first = false;
    {
        std::lock_guard lock(mutex);
        first = !logged.contains(key);
        if (first)
            logged.insert(key);
    }
    if (first && code != Missing)
        SV_LOG_WARNING(error.message);
    return error;
}

// The parts of `relative`, or none when one of them climbs out or is empty.
std::optional<QStringList> partsOf(const QString& relative) {
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || relative.contains(QChar(0)))
        return std::nullopt;
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
    return parts;
}

// The regular file behind a descriptor just opened.
Result<int> checkedRegular(int fd, const QString& path, struct stat& st) {
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return refused(path, Unreadable, systemText(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(path, NotRegular, QStringLiteral("it is no regular file"));
    }
    return fd;
}

// Opens the file at the end of `relative` below `root`; stat holds what it is.
Result<int> openBelow(const QString& root, const QString& relative, struct stat& st) {
    const QString path = root + QLatin1Char('/') + relative;
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts)
        return refused(path, NotRegular, QStringLiteral("it is no name of a file in the folder"));
    Descriptor folder(
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return refused(path, errno == ENOENT ? Missing : Unreadable, systemText(errno));
    for (qsizetype i = 0; i + 1 < parts->size(); ++i) {
        Descriptor next(::openat(folder.fd, QFile::encodeName(parts->at(i)).constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            const int error = errno;
            if (error == ENOENT)
                return refused(path, Missing, systemText(error));
            return refused(path, NotRegular,
                           QStringLiteral("%1 is no folder of its own (%2)")
                               .arg(parts->at(i), systemText(error)));
        }
        folder = std::move(next);
    }
    const int fd = ::openat(folder.fd, QFile::encodeName(parts->last()).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return refused(path, Missing, systemText(error));
        if (error == ELOOP)
            return refused(path, NotRegular, QStringLiteral("it is a symbolic link"));
        return refused(path, Unreadable, systemText(error));
    }
    return checkedRegular(fd, path, st);
}

Result<QByteArray> readOpened(const Result<int>& opened, const QString& path, const struct stat& st,
                              qint64 maxBytes) {
    if (!opened)
        return opened.error();
    const Descriptor file(*opened);
    if (st.st_size > maxBytes)
        return refused(path, TooLarge, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    // The size may change while it is read (the sync tool writes it): the cap holds regardless.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes)
                return refused(path, TooLarge,
                               QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
            bytes.resize(std::min<qint64>(qint64(have) * 2 + 4096, maxBytes + 1));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(path, Unreadable, systemText(errno));
        }
        if (n == 0)
            break;
        have += n;
    }
    if (have > maxBytes)
        return refused(path, TooLarge, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    bytes.truncate(have);
    return bytes;
}

} // namespace

Result<QByteArray> read(const QString& root, const QString& relative, qint64 maxBytes) {
    struct stat st {};
    const Result<int> opened = openBelow(root, relative, st);
    return readOpened(opened, root + QLatin1Char('/') + relative, st, maxBytes);
}

Result<QByteArray> readChosen(const QString& path, qint64 maxBytes) {
    struct stat st {};
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return refused(path, error == ENOENT ? Missing : Unreadable, systemText(error));
    }
    const Result<int> opened = checkedRegular(fd, path, st);
    return readOpened(opened, path, st, maxBytes);
}

Result<QByteArray> readLocal(const QString& path, qint64 maxBytes) {
    if (path.isEmpty() || path.contains(QChar(0)) || !path.startsWith(QLatin1Char('/')))
        return refused(path, NotRegular, QStringLiteral("it is no path of a file"));
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::lstat(name.constData(), &before) != 0) {
        const int error = errno;
        return refused(path, error == ENOENT ? Missing : Unreadable, systemText(error));
    }
    if (S_ISLNK(before.st_mode))
        return refused(path, NotRegular, QStringLiteral("it is a symbolic link"));
    if (!S_ISREG(before.st_mode))
        return refused(path, NotRegular, QStringLiteral("it is no regular file"));
    if (before.st_size > maxBytes)
        return refused(path, TooLarge, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return refused(path, NotRegular, QStringLiteral("it is a symbolic link"));
        return refused(path, error == ENOENT ? Missing : Unreadable, systemText(error));
    }
    struct stat st {};
    const Result<int> opened = checkedRegular(fd, path, st);
    // Swapped for another file between the look and the open.
    if (opened && (st.st_dev != before.st_dev || st.st_ino != before.st_ino)) {
        ::close(*opened);
        return refused(path, NotRegular, QStringLiteral("it changed while it was opened"));
    }
    return readOpened(opened, path, st, maxBytes);
}

bool isLocalRegularFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && !path.contains(QChar(0)) &&
           ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isRegularFile(const QString& root, const QString& relative) {
    struct stat st {};
    const Result<int> opened = openBelow(root, relative, st);
    if (!opened)
        return false;
    ::close(*opened);
    return true;
}

} // namespace sv::outsidefile

#include "platform/FolderBelow.h"

#include "platform/WholeWrite.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sv {

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Error folderError(int code, const QString& message, const QString& path) {
    return makeError(kFolderBelowErrorDomain, code, message, {{QStringLiteral("path"), path}});
}

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Why the part `shown` of `root` is not opened as a folder of its own.
Error refusedPart(int dirFd, const QByteArray& part, const QString& shown, const QString& root,
                  int error) {
    struct stat st {};
    const bool isLink =
        ::fstatat(dirFd, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    const QString path = root + QLatin1Char('/') + shown;
    if (isLink || error == ELOOP)
        return folderError(FolderBelow::NotAFolder,
                           QStringLiteral("“%1” in “%2” is a symbolic link, not a folder of its "
                                          "own: nothing is written through it.")
                               .arg(shown, root),
                           path);
    if (error == ENOTDIR)
        return folderError(
            FolderBelow::NotAFolder,
            QStringLiteral("“%1” in “%2” is no folder: nothing is written there.").arg(shown, root),
            path);
    return folderError(error == ENOENT ? FolderBelow::Missing : FolderBelow::Failed,
                       QStringLiteral("The folder “%1” in “%2” cannot be opened: %3")
                           .arg(shown, root, systemText(error)),
                       path);
}

Error fileError(const QString& path, const QString& name, int error) {
    return makeError(
        QStringLiteral("NSPOSIXErrorDomain"), error,
        QStringLiteral("The file “%1” couldn’t be written: %2").arg(name, systemText(error)),
        {{QStringLiteral("path"), path}});
}

QByteArray temporaryName() {
    // A short fixed prefix keeps the hidden name within NAME_MAX whatever the file is called.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = ".sv-part-";
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < 10; ++i)
        name += kLetters[random->bounded(int(sizeof(kLetters) - 1))];
    return name;
}

} // namespace

Result<FolderBelow> FolderBelow::open(const QString& root, const QString& relative, bool create) {
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return folderError(
            error == ENOENT ? Missing : Failed,
            QStringLiteral("The folder “%1” cannot be opened: %2").arg(root, systemText(error)),
            root);
    }
    FolderBelow folder(fd, root);
    if (relative.contains(QChar(0)))
        return folderError(BadName, QStringLiteral("“%1” is no name of a folder.").arg(relative),
                           root);
    QString shown;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return folderError(
                BadName, QStringLiteral("“%1” is no name of a folder in “%2”.").arg(relative, root),
                root);
        shown = shown.isEmpty() ? part : shown + QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(part);
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(folder.m_fd, name.constData(), flags);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(folder.m_fd, name.constData(), 0777) != 0 && errno != EEXIST)
                return refusedPart(folder.m_fd, name, shown, root, errno);
            next = ::openat(folder.m_fd, name.constData(), flags);
        }
        if (next < 0)
            return refusedPart(folder.m_fd, name, shown, root, errno);
        folder = FolderBelow(next, root + QLatin1Char('/') + shown);
    }
    return folder;
}

FolderBelow::FolderBelow(FolderBelow&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path)) {}

FolderBelow& FolderBelow::operator=(FolderBelow&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    std::swap(m_path, other.m_path);
    return *this;
}

FolderBelow::~FolderBelow() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Status FolderBelow::writeFile(const QString& name, const QByteArray& bytes, int mode) const {
    const QString path = m_path + QLatin1Char('/') + name;
    if (!isPlainName(name))
        return folderError(BadName, QStringLiteral("“%1” is no name of a file.").arg(name), path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporaryName();
        fd = ::openat(m_fd, temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fileError(path, name, errno);
    }
    if (fd < 0)
        return fileError(path, name, EEXIST);
    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(m_fd, temporary.constData(), 0);
        return fileError(path, name, error);
    };
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return fail(errno);
    if (const int error = writeWholeAndSync(fd, bytes))
        return fail(error);
    // close() is where a delayed write error (network file systems, quotas) shows up.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::renameat(m_fd, temporary.constData(), m_fd, QFile::encodeName(name).constData()) != 0)
        return fail(errno);
    return {};
}

Status FolderBelow::removeFile(const QString& name) const {
    const QString path = m_path + QLatin1Char('/') + name;
    if (!isPlainName(name))
        return folderError(BadName, QStringLiteral("“%1” is no name of a file.").arg(name), path);
    if (::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT)
        return {};
    const int error = errno;
    return makeError(
        QStringLiteral("NSPOSIXErrorDomain"), error,
        QStringLiteral("The file “%1” couldn’t be removed: %2").arg(name, systemText(error)),
        {{QStringLiteral("path"), path}});
}

QStringList FolderBelow::fileNames() const {
    QStringList names;
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(m_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

} // namespace sv

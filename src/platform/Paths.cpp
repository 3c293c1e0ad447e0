#include "platform/Paths.h"

#include "platform/Crypto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::paths {

static QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QString home() {
    const QString h = env("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

static QString xdg(const char* name, const char* fallback) {
    const QString v = env(name);
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return home() + QLatin1Char('/') + QLatin1String(fallback);
}

QString xdgConfigHome() { return xdg("XDG_CONFIG_HOME", ".config"); }
QString xdgDataHome() { return xdg("XDG_DATA_HOME", ".local/share"); }
QString xdgCacheHome() { return xdg("XDG_CACHE_HOME", ".cache"); }

QStringList xdgConfigDirs() {
    QStringList dirs;
    for (const QString& dir : env("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    return dirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : dirs;
}

QString applicationProgram() {
    static const QString kProgramName = QStringLiteral("skyvessel");
    const QString running = QCoreApplication::applicationFilePath();
    if (QFileInfo(running).fileName() == kProgramName)
        return running;
    const QString found = QStandardPaths::findExecutable(kProgramName);
    return found.isEmpty() ? kProgramName : found;
}

static Error posixError(const QString& message, const QString& path, int err) {
    return makeError(QStringLiteral("NSPOSIXErrorDomain"), err,
                     message + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)),
                     {{QStringLiteral("path"), path}});
}

Status makeFolder(const QString& path, int mode) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return posixError(QStringLiteral("Not a folder"), path, ENOTDIR);
        if (st.st_uid == ::getuid() && (st.st_mode & 07777) != static_cast<mode_t>(mode))
            ::chmod(native.constData(), static_cast<mode_t>(mode));
        return {};
    }
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !QFileInfo::exists(parent) && !QDir().mkpath(parent))
        return posixError(QStringLiteral("Could not create folder"), parent, errno);
    if (::mkdir(native.constData(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        return posixError(QStringLiteral("Could not create folder"), path, errno);
    ::chmod(native.constData(), static_cast<mode_t>(mode));
    return {};
}

QString configFolder() {
    const QString folder = xdgConfigHome() + QLatin1Char('/') + kAppFolderName;
    makeFolder(folder);
    return folder;
}

static QString withSlash(QString p) {
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

Result<QString> applicationFolder() {
    const QString folder = xdgDataHome() + QLatin1Char('/') + kAppFolderName;
    if (Status s = makeFolder(folder); !s)
        return s.error();
    return withSlash(folder);
}

Result<QString> temporaryFolder() {
    const QString runtime = env("XDG_RUNTIME_DIR");
    QString base;
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        base = runtime + QLatin1Char('/') + kAppFolderName;
    else
        base = xdgCacheHome() + QLatin1Char('/') + kAppFolderName;
    if (Status s = makeFolder(base); !s)
        return s.error();
    const QString folder = base + QStringLiteral("/tmp");
    if (Status s = makeFolder(folder); !s)
        return s.error();
    return withSlash(folder);
}

Result<QString> stagingFolder() {
    const QString base = xdgCacheHome() + QLatin1Char('/') + kAppFolderName;
    if (Status s = makeFolder(base); !s)
        return s.error();
    const QString folder = base + QStringLiteral("/staging");
    if (Status s = makeFolder(folder); !s)
        return s.error();
    return withSlash(folder);
}

QString logFolder() {
    return xdg("XDG_STATE_HOME", ".local/state") + QLatin1Char('/') + kAppFolderName +
           QStringLiteral("/logs");
}

Result<int> createExclusiveFile(const QString& path, int mode) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0)
        return posixError(QStringLiteral("Could not create file"), path, errno);
    return fd;
}

Result<QString> uniqueTemporaryPath(const QString& suffix) {
    auto folder = temporaryFolder();
    if (!folder)
        return folder.error();
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto bytes = crypto::randomBytes(8);
        if (!bytes)
            break;
        const QString candidate =
            *folder + QString::fromLatin1(bytes->toHex()) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return makeError(kAppErrorDomain, 1, QStringLiteral("Could not create a temporary file name."));
}

bool isInside(const QString& path, const QString& folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalPath.isEmpty()) {
        // A path that does not exist yet: resolve its parent.
        const QFileInfo info(path);
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (parent.isEmpty())
            return false;
        canonicalPath = parent + QLatin1Char('/') + info.fileName();
    }
    if (canonicalFolder.isEmpty())
        return false;
    return canonicalPath.startsWith(withSlash(canonicalFolder));
}

} // namespace sv::paths

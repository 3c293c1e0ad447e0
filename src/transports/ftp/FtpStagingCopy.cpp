#include "transports/ftp/FtpStagingCopy.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "transports/ftp/FtpTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

Error stagingError(int code, const QString& title, const QString& text, const QString& path) {
    return makeError(kAppErrorDomain, code, title,
                     {{QStringLiteral("informativeText"), text}, {QStringLiteral("path"), path}});
}

// Copies `from` to the new file `to` (mode 0644): a clone where the file system shares blocks,
// else in the kernel. A staging copy lives for one upload, so it is never synced to disk,
// which for a large file would cost more than the copy itself.
bool copyFile(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(QFile::encodeName(to).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = ::ioctl(out, FICLONE, in) == 0;
    if (!ok) {
        off_t left = info.st_size;
        ok = true;
        bool kernelCopy = true;
        while (left > 0 && ok) {
            ssize_t n =
                kernelCopy ? ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0) : -1;
            if (n < 0 && kernelCopy &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false; // across file systems or not offered: plain reads and writes
                continue;
            }
            if (n < 0 && !kernelCopy) {
                char buffer[1 << 16];
                n = ::read(in, buffer, sizeof buffer);
                for (ssize_t done = 0; n > 0 && done < n;) {
                    const ssize_t w = ::write(out, buffer + done, size_t(n - done));
                    if (w < 0 && errno == EINTR)
                        continue;
                    if (w <= 0) {
                        n = -1;
                        break;
                    }
                    done += w;
                }
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false; // an error, or the file shrank while being copied
            else
                left -= n;
        }
    }
    ::fchmod(out, 0644); // whatever the umask made of it
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        QFile::remove(to);
    return ok;
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

Result<FtpStagingCopy> FtpStagingCopy::make(const QString& fileToSend, const QString& remoteName) {
    auto support = paths::applicationFolder();
    const bool plain = !remoteName.isEmpty() && remoteName != QLatin1String(".") &&
                       remoteName != QLatin1String("..") && !remoteName.contains(QLatin1Char('/'));
    if (!support || !plain)
        return stagingError(2, ftptexts::stagingCopyTitle(), ftptexts::stagingCopyText(),
                            remoteName);
    QString root = *support;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QString path = QStringLiteral("%1/%2").arg(root, remoteName);

    if (sameFile(path, fileToSend))
        return FtpStagingCopy{fileToSend, false};

    const QFileInfo stale(path);
    if (stale.exists() || stale.isSymLink()) {
        SV_LOG_INFO(QStringLiteral("Removing %1 because it was a temporary file already existing")
                        .arg(path));
        QFile file(path);
        const bool removed =
            stale.isDir() && !stale.isSymLink() ? QDir(path).removeRecursively() : file.remove();
        SV_LOG_INFO(QStringLiteral("Removing already existing file: %1")
                        .arg(removed ? QStringLiteral("(null)") : file.errorString()));
        if (!removed)
            return stagingError(1, ftptexts::staleCopyTitle(), ftptexts::staleCopyText(path), path);
    }
    if (!copyFile(fileToSend, path)) {
        SV_LOG_ERROR(QStringLiteral("error: cannot copy %1 to %2").arg(fileToSend, path));
        return stagingError(2, ftptexts::stagingCopyTitle(), ftptexts::stagingCopyText(), path);
    }
    return FtpStagingCopy{path, true};
}

} // namespace sv

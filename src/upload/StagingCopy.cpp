#include "upload/StagingCopy.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadContext.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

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

const QString StagingCopy::kInformativeText = QStringLiteral("informativeText");

namespace {

const QString kCopyTitle = QStringLiteral("Unable to copy file to temporary folder");

Error stagingError(int code, const QString& title, const QString& text, const QString& path) {
    return makeError(kAppErrorDomain, code, title,
                     {{StagingCopy::kInformativeText, text}, {QStringLiteral("path"), path}});
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Writes all of `size` bytes of `buffer`; false on an error.
bool writeAll(int out, const char* buffer, ssize_t size) {
    for (ssize_t done = 0; done < size;) {
        const ssize_t w = ::write(out, buffer + done, size_t(size - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += w;
    }
    return true;
}

// Copies the open regular file `in` of `size` bytes into `out`: a clone where the file system
// shares blocks, else in the kernel, else with plain reads and writes.
bool copyContent(int in, int out, off_t size) {
    if (::ioctl(out, FICLONE, in) == 0)
        return true;
    off_t left = size;
    bool kernelCopy = true;
    while (left > 0) {
        ssize_t n = kernelCopy ? ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0) : -1;
        if (n < 0 && kernelCopy &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            kernelCopy = false; // across file systems or not offered
            continue;
        }
        if (n < 0 && !kernelCopy) {
            char buffer[1 << 16];
            n = ::read(in, buffer, sizeof buffer);
            if (n > 0 && !writeAll(out, buffer, n))
                return false;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // an error, or the file shrank while being copied
        left -= n;
    }
    return true;
}

// Copies `from` to the new file `to` (mode 0600, whatever the umask). A staging copy lives for
// one upload, so it is never synced to disk, which for a large file would cost more than the
// copy itself. A partial copy is removed.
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
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = copyContent(in, out, info.st_size);
    ok = ::fchmod(out, 0600) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        QFile::remove(to);
    return ok;
}

// Removes what stands at `path`: a file, a link (not its target) or a folder with its content.
bool removeStale(const QString& path, const QFileInfo& stale, QString* why) {
    if (stale.isDir() && !stale.isSymLink()) {
        if (QDir(path).removeRecursively())
            return true;
        *why = QStringLiteral("cannot remove the folder %1").arg(path);
        return false;
    }
    QFile file(path);
    if (file.remove())
        return true;
    *why = file.errorString();
    return false;
}

// A new folder of this upload inside `folder` (0700), for a copy that must not take the place
// of the file already at its name.
QString makeFreshFolder(const QString& folder) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = QStringLiteral("%1/.staging-%2").arg(folder, genRandStringLength(16));
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            break;
    }
    return {};
}

} // namespace

StagingCopy::Occupant StagingCopy::occupantRule(const VXSSHUpload& upload,
                                                const UploadContext& context) {
    const bool keep = upload.screenshot().value_or(false) || upload.recording().value_or(false) ||
                      context.flags.producedByMarkdown;
    return keep ? Occupant::Keep : Occupant::Replace;
}

Result<StagedCopy> StagingCopy::make(const VXSSHUpload& upload, const UploadContext& context,
                                     const QString& name, const QString& copyFailedText) {
    return make(context.pathToUpload, folder(), name, copyFailedText,
                occupantRule(upload, context));
}

QString StagingCopy::folder() {
    Result<QString> folder = paths::stagingFolder();
    if (!folder)
        return {};
    QString path = *folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool StagingCopy::isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

Result<StagedCopy> StagingCopy::make(const QString& source, const QString& folder,
                                     const QString& name, const QString& copyFailedText,
                                     Occupant occupant) {
    QString target = QStringLiteral("%1/%2").arg(folder, name);
    if (folder.isEmpty() || !isPlainName(name))
        return stagingError(CopyFailed, kCopyTitle, copyFailedText, target);
    if (sameFile(source, target))
        return StagedCopy{target, false, {}};

    const QFileInfo stale(target);
    const bool occupied = stale.exists() || stale.isSymLink();
    if (occupied && occupant == Occupant::Keep) {
        const QString fresh = makeFreshFolder(folder);
        if (fresh.isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("error: no folder for a copy beside %1").arg(target));
            return stagingError(CopyFailed, kCopyTitle, copyFailedText, target);
        }
        SV_LOG_INFO(QStringLiteral("Keeping %1; the copy to upload goes to %2").arg(target, fresh));
        target = QStringLiteral("%1/%2").arg(fresh, name);
        if (!copyFile(source, target)) {
            SV_LOG_ERROR(QStringLiteral("error: cannot copy %1 to %2").arg(source, target));
            QDir(fresh).removeRecursively();
            return stagingError(CopyFailed, kCopyTitle, copyFailedText, target);
        }
        return StagedCopy{target, true, fresh};
    }
    if (occupied) {
        SV_LOG_INFO(QStringLiteral("Removing %1 because it was a temporary file already existing")
                        .arg(target));
        QString why;
        const bool removed = removeStale(target, stale, &why);
        SV_LOG_INFO(QStringLiteral("Removing already existing file: %1")
                        .arg(removed ? QStringLiteral("(null)") : why));
        if (!removed)
            return stagingError(
                StaleFileNotRemoved,
                QStringLiteral("Unable to remove temporary file. A while this this name already "
                               "exists in the temporary folder, and it cannot be deleted by "
                               "Skyvessel."),
                QStringLiteral("Please delete the file yourself to fix this issue: %1").arg(target),
                target);
    }
    // A copy that fails stops the upload: nothing but the chosen file is ever sent.
    if (!copyFile(source, target)) {
        SV_LOG_ERROR(QStringLiteral("error: cannot copy %1 to %2").arg(source, target));
        return stagingError(CopyFailed, kCopyTitle, copyFailedText, target);
    }
    return StagedCopy{target, true, target};
}

QString StagingCopy::informativeText(const Error& error) {
    return error.info.value(kInformativeText).toString();
}

void StagingCopy::fail(const std::shared_ptr<VXSSHUpload>& upload, const Error& error) {
    UploadCompletion::fail(upload, error.message, informativeText(error));
}

} // namespace sv

#include "platform/HandedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace sv::handedfile {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.HandedFile");

Error refused(Refusal code, const QString& message, const QString& path) {
    return makeError(kDomain, code, message.arg(path), {{QStringLiteral("path"), path}});
}

bool isSystemPath(const QString& canonical) {
    for (const char* root : {"/proc", "/sys", "/dev"}) {
        const QLatin1String folder(root);
        if (canonical == folder ||
            (canonical.startsWith(folder) && canonical.at(folder.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

Status check(const QString& path, Folders folders) {
    struct stat status {};
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)) ||
        ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return refused(kMissing, QStringLiteral("No file at %1."), path);
    // realpath() resolves the links one component at a time (lstat), never opening the file.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (isSystemPath(canonical.isEmpty() ? QDir::cleanPath(path) : canonical))
        return refused(kSystemFile,
                       QStringLiteral("%1 is a file of the system (/proc, /sys or /dev), which "
                                      "is never uploaded."),
                       path);
    if (S_ISDIR(status.st_mode)) {
        if (folders == Folders::Refused)
            return refused(kFolder, QStringLiteral("%1 is a folder, not a file."), path);
        return {};
    }
    if (!S_ISREG(status.st_mode))
        return refused(kNotRegular, QStringLiteral("%1 is neither a regular file nor a folder."),
                       path);
    return {};
}

Alert refusalAlert(const Error& refusal) {
    Alert alert;
    alert.identifier = QStringLiteral("upload.refusedFile");
    switch (refusal.code) {
    case kSystemFile:
        alert.title = QStringLiteral("Cannot upload file: Files of the system are not uploaded.");
        break;
    case kNotRegular:
        alert.title = QStringLiteral("Cannot upload file: Not a regular file or folder.");
        break;
    case kFolder:
        alert.title = QStringLiteral("Cannot upload file: Not a file.");
        break;
    default:
        alert.title = QStringLiteral("Cannot upload file: Path does not exist.");
        break;
    }
    alert.text = refusal.info.value(QStringLiteral("path")).toString();
    alert.buttons = {QStringLiteral("Close")};
    return alert;
}

} // namespace sv::handedfile

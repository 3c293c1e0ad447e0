#include "transports/ssh/SshStaging.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/services/NotificationHelper.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

const QString kInformativeText = QStringLiteral("informativeText");

Error stagingError(int code, const QString& title, const QString& text, const QString& path) {
    return makeError(kAppErrorDomain, code, title,
                     {{kInformativeText, text}, {QStringLiteral("path"), path}});
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString SshStaging::supportFolder() {
    Result<QString> folder = paths::applicationFolder();
    if (!folder)
        return {};
    QString path = *folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

Result<QString> SshStaging::stageCopy(const QString& fileToUpload, const QString& target) {
    const QString copyTitle = QStringLiteral("Unable to copy file to temporary folder");
    const QString copyText = QStringLiteral(
        "Please disable upload landing pages to work around this error, or reinstall Skyvessel.");
    if (sameFile(fileToUpload, target))
        return target;

    const QFileInfo stale(target);
    if (stale.exists() || stale.isSymLink()) {
        SV_LOG_INFO(QStringLiteral("Removing %1 because it was a temporary file already existing")
                        .arg(target));
        QFile file(target);
        const bool removed =
            stale.isDir() && !stale.isSymLink() ? QDir(target).removeRecursively() : file.remove();
        SV_LOG_INFO(QStringLiteral("Removing already existing file: %1")
                        .arg(removed ? QStringLiteral("(null)") : file.errorString()));
        if (!removed)
            return stagingError(
                2,
                QStringLiteral("Unable to remove temporary file. A while this this name already "
                               "exists in the temporary folder, and it cannot be deleted by "
                               "Skyvessel."),
                QStringLiteral("Please delete the file yourself to fix this issue: %1").arg(target),
                target);
    }
    // A copy that fails stops the upload: nothing but the chosen file is ever sent.
    if (!QFile::copy(fileToUpload, target)) {
        SV_LOG_INFO(QStringLiteral("error: %1")
                        .arg(QStringLiteral("cannot copy %1 to %2").arg(fileToUpload, target)));
        return stagingError(3, copyTitle, copyText, target);
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return target;
}

QString SshStaging::informativeText(const Error& error) {
    return error.info.value(kInformativeText).toString();
}

void SshStaging::fail(const std::shared_ptr<VXSSHUpload>& upload, const Error& error) {
    UploadCompletion::fail(upload, error.message, informativeText(error));
}

void SshStaging::copyEarly(VXSSHUpload& upload, const UploadContext& context, const QString& link) {
    // The helper leaves the notification out when the user switched notifications off.
    NotificationHelper::notifyWithTitle(QStringLiteral("URL copied to clipboard"),
                                        QStringLiteral("The upload is still running…"));
    upload.shortenerService().copySuccessUrl(
        link, context.flags.shortener, context.flags.appendHash ? context.fileHash : QString(), {},
        context.flags.markdownLink);
}

} // namespace sv

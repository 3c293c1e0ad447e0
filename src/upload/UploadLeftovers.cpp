#include "upload/UploadLeftovers.h"

#include "platform/Dict.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "upload/Thumbnails.h"
#include "upload/UploadKeys.h"

#include <QDir>
#include <QFileInfo>

namespace sv {

namespace {

const QString kEncryptedSuffix = QStringLiteral(".enc");

QStringList retryPaths() {
    QStringList out;
    for (const QVariant& entry : UserDefaults::standard().arrayForKey(uploadkeys::aborted))
        if (const QString path = dict::getString(entry.toMap(), QStringLiteral("path"));
            !path.isEmpty())
            out << path;
    return out;
}

bool neededByAnyRetry(const QString& leftover, const QStringList& retries) {
    for (const QString& retry : retries)
        if (UploadLeftovers::neededForRetry(leftover, retry))
            return true;
    return false;
}

bool holdsEncryptedPage(const QString& folder) {
    const QDir dir(folder);
    if (!QFileInfo(dir.filePath(QStringLiteral("index.html"))).isFile())
        return false;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.fileName().endsWith(kEncryptedSuffix))
            return true;
    return false;
}

} // namespace

bool UploadLeftovers::neededForRetry(const QString& leftover, const QString& retryPath) {
    if (leftover.isEmpty() || retryPath.isEmpty())
        return false;
    const QString a = QDir::cleanPath(QFileInfo(leftover).absoluteFilePath());
    const QString b = QDir::cleanPath(QFileInfo(retryPath).absoluteFilePath());
    return a == b || b.startsWith(a + QLatin1Char('/')) || paths::isInside(retryPath, leftover);
}

QStringList UploadLeftovers::removeAtStart() {
    const QStringList retries = retryPaths();
    QStringList candidates;
    if (auto temporary = paths::temporaryFolder())
        for (const QFileInfo& entry :
             QDir(*temporary).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (entry.fileName().endsWith(kEncryptedSuffix))
                candidates << entry.filePath();
    if (auto application = paths::applicationFolder())
        for (const QFileInfo& entry :
             QDir(*application).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!entry.isSymLink() && holdsEncryptedPage(entry.filePath()))
                candidates << entry.filePath();

    QStringList removed;
    for (const QString& leftover : std::as_const(candidates)) {
        if (neededByAnyRetry(leftover, retries))
            continue;
        if (Thumbnails::removeUploadLeftover(leftover)) {
            SV_LOG_INFO(
                QStringLiteral("Removed %1, left by an encrypted upload that did not arrive")
                    .arg(leftover));
            removed << leftover;
        }
    }
    return removed;
}

} // namespace sv

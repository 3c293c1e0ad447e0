#include "upload/UploadLeftovers.h"

#include "platform/Dict.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "upload/Thumbnails.h"
#include "upload/UploadKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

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

// A folder of a zipped folder: its 32-letter name, and nothing in it but archives.
bool isArchiveFolder(const QFileInfo& entry) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]{32}$"));
    if (!name.match(entry.fileName()).hasMatch())
        return false;
    const QFileInfoList inside = QDir(entry.filePath())
                                     .entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                    QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(inside.cbegin(), inside.cend(), [](const QFileInfo& f) {
        return f.isFile() && !f.isSymLink() && f.fileName().endsWith(QLatin1String(".zip"));
    });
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
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot);
    };
    const auto ownFolder = [](const QFileInfo& entry) {
        return entry.isDir() && !entry.isSymLink();
    };
    QStringList candidates;
    if (auto staging = paths::stagingFolder())
        for (const QFileInfo& entry : entries(*staging))
            candidates << entry.filePath();
    if (auto temporary = paths::temporaryFolder())
        for (const QFileInfo& entry : entries(*temporary)) {
            const QString name = entry.fileName();
            if ((entry.isFile() && name.endsWith(kEncryptedSuffix)) ||
                (ownFolder(entry) && (name.startsWith(QLatin1String("share-")) ||
                                      name.startsWith(QLatin1String("archive-")))))
                candidates << entry.filePath();
        }
    if (auto application = paths::applicationFolder())
        for (const QFileInfo& entry : entries(*application))
            if (ownFolder(entry) && (entry.fileName().startsWith(QLatin1String(".staging-")) ||
                                     isArchiveFolder(entry) ||
                                     holdsEncryptedPage(entry.filePath())))
                candidates << entry.filePath();

    QStringList removed;
    for (const QString& leftover : std::as_const(candidates)) {
        if (neededByAnyRetry(leftover, retries))
            continue;
        if (Thumbnails::removeUploadLeftover(leftover)) {
            SV_LOG_INFO(
                QStringLiteral("Removed %1, left by an upload that did not end").arg(leftover));
            removed << leftover;
        }
    }
    return removed;
}

} // namespace sv

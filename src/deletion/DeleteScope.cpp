#include "deletion/DeleteScope.h"

#include "transports/s3family/S3FamilyType.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace sv::deletescope {

namespace {

// The setting up to its first part with a placeholder ("up/%year%/%month%" → "up").
QString fixedPart(const QString& setting) {
    QStringList kept;
    const bool absolute = setting.startsWith(QLatin1Char('/'));
    for (const QString& part : setting.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.contains(QLatin1Char('%')))
            break;
        kept << part;
    }
    return (absolute ? QStringLiteral("/") : QString()) + kept.join(QLatin1Char('/'));
}

QString s3Prefix(const Dict& connection) {
    QString bucket = dict::getString(connection, QStringLiteral("s3_bucket"));
    bucket.remove(QLatin1Char(' '));
    const qsizetype slash = bucket.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fixedPart(bucket.mid(slash + 1));
}

bool isFlatWebDav(const QString& uploadType) {
    return uploadType == QLatin1String("webdav") || uploadType == QLatin1String("nextcloud") ||
           uploadType == QLatin1String("fastmail");
}

} // namespace

int depthOf(const QString& uploadType, bool landingPageFolder) {
    if (isFlatWebDav(uploadType))
        return landingPageFolder ? 2 : 1;
    if (uploadType == QLatin1String("dropbox") || uploadType == QLatin1String("koofr"))
        return 1;
    return -1;
}

std::optional<QString> folderOf(const QString& uploadType, const Dict& connection) {
    static const QStringList kSavePathTypes = {QStringLiteral("sftp"), QStringLiteral("scp-new"),
                                               QStringLiteral("scp"), QString(),
                                               QStringLiteral("local")};
    if (kSavePathTypes.contains(uploadType))
        return fixedPart(dict::getString(connection, QStringLiteral("savePath")));
    if (uploadType == QLatin1String("ftp"))
        return fixedPart(dict::getString(connection, QStringLiteral("ftp_path")));
    // The WebDAV family's paths are relative to the connection's address.
    if (isFlatWebDav(uploadType))
        return QString();
    if (uploadType == QLatin1String("dropbox"))
        return QStringLiteral("/");
    if (uploadType == QLatin1String("koofr"))
        return QStringLiteral("/Skyvessel");
    if (S3FamilyTypes::find(uploadType)) {
        // Keys have no leading "/": the prefix is relative whatever the setting says.
        QString prefix = s3Prefix(connection);
        while (prefix.startsWith(QLatin1Char('/')))
            prefix.remove(0, 1);
        return prefix;
    }
    return std::nullopt;
}

std::optional<QString> normalized(const QString& path) {
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    return (absolute ? QStringLiteral("/") : QString()) + parts.join(QLatin1Char('/'));
}

bool isInside(const QString& path, const QString& folder, int depth) {
    // A NUL or another control character ends or changes the path on its way to the server.
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    const std::optional<QString> p = normalized(path);
    const std::optional<QString> f = normalized(folder);
    if (!p || !f)
        return false;
    const bool absolute = p->startsWith(QLatin1Char('/'));
    if (absolute != f->startsWith(QLatin1Char('/')))
        return false;
    if (depth >= 0 && p->count(QLatin1Char('/')) - f->count(QLatin1Char('/')) >
                          depth - (f->isEmpty() || *f == QLatin1String("/") ? 1 : 0))
        return false;
    if (f->isEmpty())
        return !p->isEmpty();
    if (*f == QLatin1String("/"))
        return p->size() > 1;
    return p->startsWith(*f + QLatin1Char('/')) && p->size() > f->size() + 1;
}

bool isInsideLocalFolder(const QString& path, const QString& folder) {
    if (!QDir::isAbsolutePath(path) || !QDir::isAbsolutePath(folder) || !isInside(path, folder))
        return false;
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return false;
    // The entry itself may be a link (it is removed, not followed): its folder is resolved.
    const QFileInfo entry(*normalized(path));
    const QString realParent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    if (realParent.isEmpty())
        return false;
    return realParent == realFolder || isInside(realParent, realFolder);
}

QString outsideFolderText(const QString& path) {
    return QStringLiteral("%1 lies outside the folder of its connection, so it is not deleted.")
        .arg(path);
}

} // namespace sv::deletescope

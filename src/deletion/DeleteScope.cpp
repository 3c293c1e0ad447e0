#include "deletion/DeleteScope.h"

#include "transports/s3family/S3FamilyType.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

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
    // Keys below the storage zone or the container.
    if (uploadType == QLatin1String("bunny") || uploadType == QLatin1String("azure"))
        return QString();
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

bool deletesByIdentifier(const QString& uploadType) {
    return uploadType == QLatin1String("drive") || uploadType == QLatin1String("drive2") ||
           uploadType == QLatin1String("onedrive") || uploadType == QLatin1String("box");
}

bool isServiceIdentifier(const QString& uploadType, const QString& identifier) {
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_-]{1,256}\\z"));
    // OneDrive's personal drives number their items after a "!".
    static const QRegularExpression oneDrive(QStringLiteral("\\A[A-Za-z0-9_!-]{1,256}\\z"));
    if (!deletesByIdentifier(uploadType))
        return false;
    return (uploadType == QLatin1String("onedrive") ? oneDrive : plain)
        .match(identifier)
        .hasMatch();
}

QString notAnIdentifierText(const QString& identifier) {
    if (identifier.isEmpty())
        return QStringLiteral("The record names no file of its connection, so nothing is deleted.");
    return QStringLiteral("\"%1\" is no file identifier of its connection, so it is not deleted.")
        .arg(identifier.left(100));
}

namespace {

// A web link's URL, parsed strictly; invalid when it is none.
QUrl webUrl(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

// The scheme and the authority of a template (a request URL or a delete address), when no
// placeholder stands in them.
QUrl templateOrigin(const QString& setting) {
    static const QRegularExpression head(
        QStringLiteral("\\A\\s*([A-Za-z][A-Za-z0-9+.-]*://[^/?#]*)"));
    const QRegularExpressionMatch match = head.match(setting);
    if (!match.hasMatch() || match.captured(1).contains(QLatin1Char('%')))
        return QUrl();
    const QUrl url = webUrl(match.captured(1));
    return url.isValid() && url.userInfo().isEmpty() ? url : QUrl();
}

QString originText(const QUrl& url) {
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port);
}

} // namespace

QString originOf(const QString& link) {
    return originText(webUrl(link));
}

QString apiDeleteOrigin(const Dict& connection) {
    QUrl origin = templateOrigin(dict::getString(connection, QStringLiteral("deleteUrl")));
    if (!origin.isValid())
        origin = templateOrigin(dict::getString(connection, QStringLiteral("requestUrl")));
    return originText(origin);
}

std::optional<QString> boundApiLink(const QString& link, const Dict& connection) {
    QUrl url = webUrl(link);
    if (!url.isValid() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString origin = apiDeleteOrigin(connection);
    if (origin.isEmpty() || originText(url) != origin)
        return std::nullopt;
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
}

QString otherHostText(const QString& origin) {
    return QStringLiteral("Its delete link leads to %1, not to the host of its connection, so it "
                          "is not deleted.")
        .arg(origin.isEmpty() ? QStringLiteral("another host") : origin);
}

} // namespace sv::deletescope

#include "providers/drives/LegacyDrive.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUrlQuery>

namespace sv::legacydrive {

QString unsupportedText() {
    return QStringLiteral("Google Drive (legacy) connections are no longer supported.");
}

QString publicUrlWithFileId(const QString& fileId) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("drive.google.com"));
    url.setPath(QStringLiteral("/open"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::fromLatin1(QUrl::toPercentEncoding(fileId)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString mimeTypeFileName(const QString& fileName, const QString& defaultType) {
    if (QFileInfo(fileName).suffix().isEmpty())
        return defaultType;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : defaultType;
}

QString keychainItem(const QString& connectionKey) {
    return QStringLiteral("Skyvessel: Google Drive - %1").arg(connectionKey);
}

} // namespace sv::legacydrive

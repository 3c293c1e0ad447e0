#include "upload/UploadNaming.h"

#include "platform/MimeTypes.h"

#include "store/services/ManageFilenameHelper.h"
#include "store/services/RandomString.h"

#include <QFileInfo>
#include <QUuid>

namespace sv {

QString prepareFilename(const QString& name, bool isLandingPageName, const QString& connection,
                        const std::optional<QString>& extension, bool ignoreFilenamePreference) {
    if (ignoreFilenamePreference)
        return name;
    const QString config = ManageFilenameHelper::filenameConfigForConnection(connection);
    return ManageFilenameHelper::processFilename(name, config, connection, isLandingPageName,
                                                 extension);
}

std::optional<QString> optionalExtension(const QString& extension) {
    return extension.isEmpty() ? std::nullopt : std::optional<QString>(extension);
}

QString prepareFilenameForConnection(const QString& name, const QString& connection,
                                     bool ignoreFilenamePreference) {
    return prepareFilename(name, false, connection, std::nullopt, ignoreFilenamePreference);
}

QString genRandStringLength(int count) {
    return randomAlphanumericString(count);
}

QString UUIDString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString pathByReplacingPlaceholders(const QString& path, const QDateTime& now) {
    if (!path.contains(QLatin1Char('%')))
        return path;
    // Qt's format strings are Gregorian with ASCII digits: "yyyy" is the calendar year, never
    // the week-based one that differs in the last and first days of a year.
    QString out = path;
    out.replace(QLatin1String("%year%"), now.toString(QStringLiteral("yyyy")));
    out.replace(QLatin1String("%month%"), now.toString(QStringLiteral("MM")));
    out.replace(QLatin1String("%day%"), now.toString(QStringLiteral("dd")));
    return out;
}

QString mimeTypeForFileAtPath(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QString();
    if (FilenameTemplate::splitExtension(info.fileName()).extension.isEmpty())
        return mime::kDefaultMimeType;
    // By the extension only, as the name promises the type; the content is not sniffed.
    return mime::mimeTypeForPath(path);
}

} // namespace sv

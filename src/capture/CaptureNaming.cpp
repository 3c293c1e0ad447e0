#include "capture/CaptureNaming.h"

#include "platform/Clipboard.h"
#include "platform/UserDefaults.h"
#include "store/services/FileManagerExtensions.h"
#include "store/services/ManageFilenameHelper.h"
#include "store/services/StringExtensions.h"

#include <QFileInfo>
#include <QUrl>

namespace sv::capturenaming {

QString dateText(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-")) +
           QStringLiteral("%1").arg(local.time().msec() / 10, 2, 10, QLatin1Char('0'));
}

QString rawName(qint64 spaceReplacement, const QDateTime& when, const QString& extension) {
    const QString sep = StringExtensions::replacementForSetting(spaceReplacement);
    return QStringLiteral("Screen%1Shot%2%3.%4").arg(sep, sep, dateText(when), extension);
}

QString finalName(const QDateTime& when, const QString& extension) {
    const QString raw =
        rawName(UserDefaults::standard().integerForKey(QStringLiteral("filenameSpaceReplacement")),
                when, extension);
    return ManageFilenameHelper::processFilename(
        raw, ManageFilenameHelper::captureConfigForConnection(QString()), QString(), false);
}

Result<QString> targetPath(const QDateTime& when, const QString& extension) {
    auto folder = FileManagerExtensions::applicationSupportDirectory();
    if (!folder)
        return folder.error();
    // The template names by the second: a second capture within it gets "-2" and so on instead
    // of writing over the first, which may still be shown or uploading.
    const QFileInfo name(finalName(when, extension));
    QString path = *folder + name.fileName();
    const QString suffix = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    for (int n = 2; QFileInfo::exists(path) && n < 10000; ++n)
        path = *folder + QStringLiteral("%1-%2%3").arg(name.completeBaseName()).arg(n).arg(suffix);
    return path;
}

void copyFileToClipboard(Clipboard& clipboard, const QString& path) {
    const QByteArray url = QUrl::fromLocalFile(path).toEncoded();
    clipboard.clear();
    clipboard.setData(QStringLiteral("text/uri-list"), url + "\r\n");
    clipboard.setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url);
}

} // namespace sv::capturenaming

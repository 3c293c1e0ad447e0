#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <mutex>

namespace sv {

namespace {

std::mutex g_mutex;
std::shared_ptr<UrlOpener> g_shared;

} // namespace

QStringList UrlOpener::ownFolders() {
    QStringList folders;
    if (const auto data = paths::applicationFolder())
        folders << *data;
    if (const auto temporary = paths::temporaryFolder())
        folders << *temporary;
    folders << paths::logFolder();
    if (const QString logging = log::fileLoggingFolder(); !logging.isEmpty())
        folders << logging;
    folders.removeAll(QString());
    return folders;
}

QString UrlOpener::refusal(const QUrl& url, bool localFilesAllowed) {
    if (!url.isValid() || url.scheme().isEmpty())
        return QStringLiteral("it is not an address");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QStringLiteral("the link names no host") : QString();
    if (!url.isLocalFile())
        return QStringLiteral("only http and https links are opened, not %1:").arg(scheme);
    if (!localFilesAllowed)
        return QStringLiteral("a link from a server may not open a local file");
    if (!url.host().isEmpty())
        return QStringLiteral("the file lies on another machine");
    const QString path = url.toLocalFile();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QString& folder : ownFolders())
        if (paths::isInside(path, folder) ||
            (!canonical.isEmpty() && canonical == QFileInfo(folder).canonicalFilePath()))
            return {};
    return QStringLiteral("the file is not one this application wrote");
}

bool UrlOpener::open(const QUrl& url) {
    return openChecked(url, true);
}

bool UrlOpener::open(const QString& url) {
    return openChecked(QUrl(url), true);
}

bool UrlOpener::openLink(const QString& url) {
    return openChecked(QUrl(url), false);
}

bool UrlOpener::openChecked(const QUrl& url, bool localFilesAllowed) {
    if (const QString why = refusal(url, localFilesAllowed); !why.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Not opening %1: %2").arg(url.toString(), why));
        return false;
    }
    if (!launch(url)) {
        SV_LOG_WARNING(QStringLiteral("%1 could not be opened").arg(url.toString()));
        return false;
    }
    return true;
}

std::shared_ptr<UrlOpener> UrlOpener::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_shared)
        g_shared = std::make_shared<DesktopUrlOpener>();
    return g_shared;
}

void UrlOpener::setShared(std::shared_ptr<UrlOpener> opener) {
    std::lock_guard lock(g_mutex);
    g_shared = std::move(opener);
}

bool DesktopUrlOpener::launch(const QUrl& url) {
    const QString logPath = qEnvironmentVariable("SV_BROWSER_LOG");
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        return log.open(QIODevice::Append | QIODevice::WriteOnly) &&
               log.write(url.toEncoded() + '\n') > 0;
    }
    // Headless programs (svtool, tests) have no desktop to open on.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        SV_LOG_INFO(QStringLiteral("No desktop to open %1 on").arg(url.toString()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace sv

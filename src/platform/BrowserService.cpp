#include "platform/BrowserService.h"

#include "platform/Log.h"

#include <QFile>
#include <QProcess>
#include <QUrl>

namespace sv::browser {

Status openUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return Error{kAppErrorDomain,
                     -1,
                     QStringLiteral("Only web addresses are opened in the browser."),
                     {}};
    const QString logPath = qEnvironmentVariable("SV_BROWSER_LOG");
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        if (!log.open(QIODevice::Append | QIODevice::WriteOnly) ||
            log.write(url.toUtf8() + '\n') < 0)
            return Error{kAppErrorDomain,
                         -1,
                         QStringLiteral("The address could not be written to %1.").arg(logPath),
                         {}};
        return {};
    }
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {url}))
        return Error{kAppErrorDomain,
                     -1,
                     QStringLiteral("No browser could be started (xdg-open failed)."),
                     {}};
    SV_LOG_INFO(QStringLiteral("Opened %1 in the browser").arg(parsed.host()));
    return {};
}

} // namespace sv::browser

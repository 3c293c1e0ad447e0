#include "platform/ScreenshotPortal.h"

#include "platform/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

namespace sv {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

Error portalError(int code, const QString& message) {
    return makeError(QStringLiteral("net.lumeno.Skyvessel.ScreenshotPortal"), code, message);
}

} // namespace

Result<QString> ScreenshotPortal::capture(bool interactive, int timeoutMs) {
    if (!QDBusConnection::sessionBus().isConnected())
        return portalError(
            2, QStringLiteral("There is no session bus to reach the desktop's screenshot portal."));
    QDBusMessage call = QDBusMessage::createMethodCall(portal::kService, portal::kPath, kInterface,
                                                       QStringLiteral("Screenshot"));
    call << QString();
    const portal::Answer answer = portal::request(
        call, {{QStringLiteral("interactive"), interactive}, {QStringLiteral("modal"), true}},
        timeoutMs);
    if (!answer.answered && !answer.error.isEmpty())
        return portalError(2, QStringLiteral("The desktop's screenshot portal did not answer: %1")
                                  .arg(answer.error));
    if (!answer.answered)
        return portalError(
            2, QStringLiteral("The desktop's screenshot portal did not finish the screenshot."));
    if (answer.response == 1)
        return portalError(kCancelled, QStringLiteral("The screenshot was cancelled."));
    if (answer.response != 0)
        return portalError(2, QStringLiteral("The desktop refused the screenshot."));
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile() || !QFileInfo(uri.toLocalFile()).isFile())
        return portalError(2, QStringLiteral("The desktop's screenshot portal gave no file."));
    return uri.toLocalFile();
}

void ScreenshotPortal::removeHandedOverFile(const QString& path) {
    // The portal's file was made for this request: once its pixels are in our file it goes.
    QFile::remove(path);
}

} // namespace sv

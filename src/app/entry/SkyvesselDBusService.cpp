#include "app/entry/SkyvesselDBusService.h"

#include "app/entry/CaptureOperations.h"
#include "app/entry/VXServicesProvider.h"
#include "app/entry/VXUploadFileIntent.h"
#include "links/VXShortenerService.h"
#include "platform/Dispatch.h"
#include "platform/HandedFile.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

namespace sv {

namespace {

const QString kFailed = QStringLiteral("net.lumeno.Skyvessel.Error.Failed");
const QString kInvalid = QStringLiteral("net.lumeno.Skyvessel.Error.InvalidArgs");

// Only an existing regular file, by its absolute path, outside the system's folders.
Status fileToUpload(const QString& path) {
    return handedfile::check(path, handedfile::Folders::Refused);
}

} // namespace

SkyvesselDBusService::SkyvesselDBusService(QObject* parent)
    : QObject(parent) {}

bool SkyvesselDBusService::registerOn(QDBusConnection connection, const QString& name) {
    if (!connection.isConnected()) {
        SV_LOG_WARNING(QStringLiteral("No session bus: the D-Bus interface is not offered"));
        return false;
    }
    if (!connection.registerObject(kDBusObjectPath, this, QDBusConnection::ExportAllSlots)) {
        SV_LOG_WARNING(
            QStringLiteral("The D-Bus object %1 could not be registered").arg(kDBusObjectPath));
        return false;
    }
    if (!connection.registerService(name)) {
        SV_LOG_WARNING(QStringLiteral("The D-Bus name %1 is taken: %2")
                           .arg(name, connection.lastError().message()));
        connection.unregisterObject(kDBusObjectPath);
        return false;
    }
    return true;
}

QString SkyvesselDBusService::UploadFile(const QString& path, const QString& connectionName,
                                         bool skipLandingPage) {
    if (const Status file = fileToUpload(path); !file) {
        sendErrorReply(kInvalid, file.error().message);
        return {};
    }
    setDelayedReply(true);
    const QDBusMessage request = message();
    QDBusConnection bus = connection();
    UploadIntentHandler::handleUploadFile(
        {path, connectionName, skipLandingPage},
        [request, bus](const VXUploadFileIntentResponse& response) mutable {
            if (response.code == VXUploadFileIntentResponse::kSuccess)
                bus.send(request.createReply(response.url.toString()));
            else
                bus.send(request.createErrorReply(
                    kFailed, response.reason.isEmpty() ? QStringLiteral("The upload failed.")
                                                       : response.reason));
        });
    return {};
}

void SkyvesselDBusService::UploadText(const QString& text) {
    VXServicesProvider::uploadTextFromServicesMenu(text);
}

void SkyvesselDBusService::UploadFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        if (const Status file = fileToUpload(path); !file) {
            sendErrorReply(kInvalid, file.error().message);
            return;
        }
    }
    VXServicesProvider::uploadFileFromServicesMenu(paths);
}

QString SkyvesselDBusService::Shorten(const QString& url) {
    const QUrl link(url, QUrl::StrictMode);
    if (!link.isValid() ||
        (link.scheme() != QLatin1String("http") && link.scheme() != QLatin1String("https"))) {
        sendErrorReply(kInvalid, QStringLiteral("Only http and https links are shortened."));
        return {};
    }
    setDelayedReply(true);
    const QDBusMessage request = message();
    QDBusConnection bus = connection();
    auto shortener = std::make_shared<VXShortenerService>();
    shortener->shorten(url, [shortener, request, bus](const QString& shortened) mutable {
        bus.send(request.createReply(shortened));
    });
    return {};
}

QStringList SkyvesselDBusService::ConnectionNames() {
    return UploadIntentHandler::connectionNames();
}

void SkyvesselDBusService::Capture(const QString& mode) {
    CaptureOperations& capture = CaptureOperations::shared();
    Status started;
    if (mode == QLatin1String("fullscreen"))
        started = capture.captureAndUploadScreenshot(false, false, false, false);
    else if (mode == QLatin1String("selection"))
        started = capture.captureAndUploadScreenshot(true, false, false, false);
    else if (mode == QLatin1String("window"))
        started = capture.captureAndUploadScreenshot(false, true, false, false);
    else if (mode == QLatin1String("pretty"))
        started = capture.captureAndUploadScreenshot(true, false, true, false);
    else if (mode == QLatin1String("annotate"))
        started = capture.captureAndAnnotate();
    else if (mode == QLatin1String("recording"))
        started = capture.openScreenRecordingWindow();
    else {
        sendErrorReply(kInvalid, QStringLiteral("Unknown capture mode %1.").arg(mode));
        return;
    }
    if (!started)
        sendErrorReply(kFailed, started.error().message);
}

} // namespace sv

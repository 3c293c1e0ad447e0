#include "platform/ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

namespace sv {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

Error portalError(int code, const QString& message) {
    return makeError(QStringLiteral("net.lumeno.Skyvessel.ScreenshotPortal"), code, message);
}

class ResponseReceiver : public QObject {
    Q_OBJECT
public:
    bool answered = false;
    uint response = 2;
    QVariantMap results;
    QEventLoop loop;

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap& values) {
        answered = true;
        response = code;
        results = values;
        loop.quit();
    }
};

} // namespace

Result<QString> ScreenshotPortal::capture(bool interactive, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return portalError(
            2, QStringLiteral("There is no session bus to reach the desktop's screenshot portal."));
    const QString token = QStringLiteral("skyvessel%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token);

    ResponseReceiver receiver;
    // Listen before asking: the answer may come before the call returns.
    bus.connect(kService, expected, kRequest, QStringLiteral("Response"), &receiver,
                SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Screenshot"));
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), interactive},
                        {QStringLiteral("modal"), true}};
    call << QString() << options;
    QDBusReply<QDBusObjectPath> handle = bus.call(call, QDBus::Block, 30000);
    if (!handle.isValid())
        return portalError(2, QStringLiteral("The desktop's screenshot portal did not answer: %1")
                                  .arg(handle.error().message()));
    if (handle.value().path() != expected) {
        // An older portal picks its own request path.
        bus.disconnect(kService, expected, kRequest, QStringLiteral("Response"), &receiver,
                       SLOT(onResponse(uint, QVariantMap)));
        bus.connect(kService, handle.value().path(), kRequest, QStringLiteral("Response"),
                    &receiver, SLOT(onResponse(uint, QVariantMap)));
    }
    if (!receiver.answered) {
        QTimer::singleShot(timeoutMs, &receiver.loop, &QEventLoop::quit);
        receiver.loop.exec();
    }
    if (!receiver.answered)
        return portalError(
            2, QStringLiteral("The desktop's screenshot portal did not finish the screenshot."));
    if (receiver.response == 1)
        return portalError(kCancelled, QStringLiteral("The screenshot was cancelled."));
    if (receiver.response != 0)
        return portalError(2, QStringLiteral("The desktop refused the screenshot."));
    const QUrl uri(receiver.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile() || !QFileInfo(uri.toLocalFile()).isFile())
        return portalError(2, QStringLiteral("The desktop's screenshot portal gave no file."));
    return uri.toLocalFile();
}

void ScreenshotPortal::removeHandedOverFile(const QString& path) {
    // The portal's file was made for this request: once its pixels are in our file it goes.
    QFile::remove(path);
}

} // namespace sv

#include "ScreenshotPortal.moc"

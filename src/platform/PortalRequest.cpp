#include "platform/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

namespace sv::portal {

namespace {

const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

class ResponseReceiver : public QObject {
    Q_OBJECT
public:
    Answer answer;
    QEventLoop loop;

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap& values) {
        answer.answered = true;
        answer.response = code;
        answer.results = values;
        loop.quit();
    }
};

} // namespace

QString newToken() {
    return QStringLiteral("skyvessel%1").arg(QRandomGenerator::global()->generate());
}

Answer request(QDBusMessage call, QVariantMap options, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Answer{false, 2, {}, QStringLiteral("There is no session bus.")};
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token);

    ResponseReceiver receiver;
    // Listen before asking: the answer may come before the call returns.
    bus.connect(kService, expected, kRequest, QStringLiteral("Response"), &receiver,
                SLOT(onResponse(uint, QVariantMap)));
    call << options;
    QDBusReply<QDBusObjectPath> handle = bus.call(call, QDBus::Block, 30000);
    if (!handle.isValid()) {
        bus.disconnect(kService, expected, kRequest, QStringLiteral("Response"), &receiver,
                       SLOT(onResponse(uint, QVariantMap)));
        return Answer{false, 2, {}, handle.error().message()};
    }
    if (handle.value().path() != expected) {
        // An older portal picks its own request path.
        bus.disconnect(kService, expected, kRequest, QStringLiteral("Response"), &receiver,
                       SLOT(onResponse(uint, QVariantMap)));
        bus.connect(kService, handle.value().path(), kRequest, QStringLiteral("Response"),
                    &receiver, SLOT(onResponse(uint, QVariantMap)));
    }
    if (!receiver.answer.answered) {
        QTimer::singleShot(timeoutMs, &receiver.loop, &QEventLoop::quit);
        receiver.loop.exec();
    }
    bus.disconnect(kService, handle.value().path(), kRequest, QStringLiteral("Response"), &receiver,
                   SLOT(onResponse(uint, QVariantMap)));
    return receiver.answer;
}

} // namespace sv::portal

#include "PortalRequest.moc"

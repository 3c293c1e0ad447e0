#include "platform/ComputerName.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSysInfo>

namespace sv {

QString localizedComputerName(const QDBusConnection& bus, int timeoutMs) {
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.hostname1"),
            QStringLiteral("/org/freedesktop/hostname1"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
        const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QString pretty =
                reply.arguments().first().value<QDBusVariant>().variant().toString().trimmed();
            if (!pretty.isEmpty())
                return pretty;
        }
    }
    return QSysInfo::machineHostName();
}

} // namespace sv

#include "platform/StartupNotification.h"

#include <QRegularExpression>

namespace sv::startupnotification {

unsigned long timestampOf(const QString& startupId) {
    static const QRegularExpression stamp(QStringLiteral("_TIME([0-9]+)$"));
    const QRegularExpressionMatch m = stamp.match(startupId);
    return m.hasMatch() ? m.captured(1).toULong() : 0;
}

QByteArray removeMessage(const QString& startupId) {
    QByteArray quoted;
    for (const char c : startupId.toUtf8()) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return QByteArrayLiteral("remove: ID=\"") + quoted + '"';
}

} // namespace sv::startupnotification

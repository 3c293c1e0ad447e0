#include "platform/LauncherEntry.h"

#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>

namespace sv {

LauncherEntry::LauncherEntry(QString desktopFile, QDBusConnection connection)
    : m_desktopFile(std::move(desktopFile)), m_connection(std::move(connection)) {}

QString LauncherEntry::appUri() const {
    return QStringLiteral("application://") + m_desktopFile;
}

bool LauncherEntry::setProgress(double progress) {
    if (!m_connection.isConnected())
        return false;
    const double clamped = std::clamp(progress, 0.0, 1.0);
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Update"));
    const QVariantMap properties = {{QStringLiteral("progress"), clamped},
                                    {QStringLiteral("progress-visible"), clamped > 0.0}};
    signal << appUri() << properties;
    return m_connection.send(signal);
}

} // namespace sv

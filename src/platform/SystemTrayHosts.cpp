#include "platform/SystemTrayHosts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace sv::systemtray {

bool statusNotifierWatcherPresent() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

} // namespace sv::systemtray

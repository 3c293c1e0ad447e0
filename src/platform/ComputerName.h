#pragma once

// The name this computer goes by for its user, as the sync folder records who wrote last: the
// pretty host name that hostnamed keeps (org.freedesktop.hostname1 on the system bus), else the
// host name.

#include <QDBusConnection>
#include <QString>

namespace sv {

// `bus` is where hostnamed is asked (the system bus; tests give another one). An answer that
// takes longer than `timeoutMs`, an error or an empty pretty name give the host name.
QString localizedComputerName(const QDBusConnection& bus = QDBusConnection::systemBus(),
                              int timeoutMs = 1000);

} // namespace sv

#pragma once

// Whether the desktop says the network is down. NetworkManager is asked on the system bus (its
// "State" property); where it does not answer nothing can tell, and the network counts as
// reachable so that a transfer is tried and reports its own error.

#include <QDBusConnection>

namespace sv::network {

// NetworkManager's answer on `bus` (tests give another one than the system bus): false only
// for a state without any connection (asleep, disconnected, disconnecting).
bool networkManagerSaysReachable(const QDBusConnection& bus, int timeoutMs);

// The system bus's answer, asked at most once a second. Any thread.
bool reachable();

} // namespace sv::network

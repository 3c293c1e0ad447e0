#include "platform/NetworkReachability.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#include <chrono>
#include <mutex>

namespace sv::network {

namespace {

// NetworkManager's NMState values that mean no connection at all.
constexpr uint kAsleep = 10;
constexpr uint kDisconnected = 20;
constexpr uint kDisconnecting = 30;

} // namespace

bool networkManagerSaysReachable(const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected())
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.NetworkManager"),
        QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.NetworkManager") << QStringLiteral("State");
    const QDBusMessage answer = bus.call(call, QDBus::Block, timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return true;
    bool ok = false;
    const uint state = answer.arguments().first().value<QDBusVariant>().variant().toUInt(&ok);
    if (!ok)
        return true;
    return state != kAsleep && state != kDisconnected && state != kDisconnecting;
}

bool reachable() {
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static Clock::time_point askedAt;
    static bool last = true;
    static bool asked = false;
    std::lock_guard lock(mutex);
    const Clock::time_point now = Clock::now();
    if (!asked || now - askedAt >= std::chrono::seconds(1)) {
        last = networkManagerSaysReachable(QDBusConnection::systemBus(), 500);
        askedAt = now;
        asked = true;
    }
    return last;
}

} // namespace sv::network

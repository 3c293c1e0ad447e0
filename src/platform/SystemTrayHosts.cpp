#include "platform/SystemTrayHosts.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <future>
#include <mutex>
#include <optional>

namespace sv::systemtray {

namespace {

// NameHasOwner as a plain call: unlike the bus's interface object, a connection may be called
// from any thread.
bool askBus() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << QStringLiteral("org.kde.StatusNotifierWatcher");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

std::mutex& earlyMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::future<bool>>& early() {
    static std::optional<std::future<bool>> answer;
    return answer;
}

} // namespace

void lookForStatusNotifierWatcher() {
    std::lock_guard lock(earlyMutex());
    if (!early())
        early() = std::async(std::launch::async, askBus);
}

bool statusNotifierWatcherPresent() {
    std::optional<std::future<bool>> asked;
    {
        std::lock_guard lock(earlyMutex());
        asked.swap(early());
    }
    return asked ? asked->get() : askBus();
}

} // namespace sv::systemtray

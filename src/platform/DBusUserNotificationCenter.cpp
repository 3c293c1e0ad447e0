#include "platform/DBusUserNotificationCenter.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QUrl>

namespace sv {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 5000;

std::mutex s_currentMutex;
std::shared_ptr<UserNotificationCenter> s_current;

} // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    std::lock_guard lock(s_currentMutex);
    if (!s_current) {
        auto center = std::make_shared<DBusUserNotificationCenter>();
        // The bus signals are delivered in the object's thread, so it lives on the main thread
        // even when a worker posts the first notification.
        if (QCoreApplication* app = QCoreApplication::instance())
            center->moveToThread(app->thread());
        s_current = std::move(center);
    }
    return *s_current;
}

void UserNotificationCenter::setCurrent(std::shared_ptr<UserNotificationCenter> center) {
    std::lock_guard lock(s_currentMutex);
    s_current = std::move(center);
}

DBusUserNotificationCenter::DBusUserNotificationCenter(QDBusConnection connection)
    : m_connection(std::move(connection)) {}

DBusUserNotificationCenter::~DBusUserNotificationCenter() = default;

Status DBusUserNotificationCenter::add(const UserNotificationRequest& request) {
    QVariantMap hints;
    if (!request.imagePath.isEmpty())
        hints.insert(QStringLiteral("image-path"),
                     QUrl::fromLocalFile(request.imagePath).toString(QUrl::FullyEncoded));
    if (request.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("skyvessel"));

    // The server's signals only ever concern notifications this program has posted, so they are
    // listened to from the first one on: subscribing to a named sender asks the bus for its owner,
    // a round trip that start-up need not wait for.
    std::call_once(m_listening, [this] {
        m_connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(onActionInvoked(uint, QString)));
        m_connection.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                             SLOT(onNotificationClosed(uint, uint)));
    });
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << kAppName << uint(0) << QString() << request.title << request.body << request.actions
         << hints << int(-1);
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        const QString why =
            reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        // No server on the bus is the desktop's state, not a fault of this request: said once,
        // until a server answers again.
        const bool noServer = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                              reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        if (!noServer)
            SV_LOG_ERROR(QStringLiteral("Error posting user notification: %1").arg(why));
        else if (!m_saidUnavailable.exchange(true))
            SV_LOG_WARNING(QStringLiteral("Notifications are unavailable: no notification service answers on the "
                                          "session bus (%1)").arg(why));
        return makeError(kAppErrorDomain, 1, QStringLiteral("The notification could not be shown."),
                         {{QStringLiteral("reason"), why}});
    }
    const uint id = reply.arguments().constFirst().toUInt();
    m_saidUnavailable = false;
    std::lock_guard lock(m_mutex);
    m_pending.insert(id, Pending{request.identifier, request.userInfo});
    return {};
}

void DBusUserNotificationCenter::setActionHandler(ActionHandler handler) {
    std::lock_guard lock(m_mutex);
    m_actionHandler = std::move(handler);
}

void DBusUserNotificationCenter::setClosedHandler(ClosedHandler handler) {
    std::lock_guard lock(m_mutex);
    m_closedHandler = std::move(handler);
}

void DBusUserNotificationCenter::onActionInvoked(uint id, const QString& actionKey) {
    Pending pending;
    ActionHandler handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_pending.constFind(id);
        if (it == m_pending.constEnd())
            return; // another program's notification
        pending = *it;
        handler = m_actionHandler;
    }
    if (handler)
        handler(pending.identifier, actionKey, pending.userInfo);
}

void DBusUserNotificationCenter::onNotificationClosed(uint id, uint reason) {
    QString identifier;
    ClosedHandler handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_pending.find(id);
        if (it == m_pending.end())
            return;
        identifier = it->identifier;
        m_pending.erase(it);
        handler = m_closedHandler;
    }
    if (handler)
        handler(identifier, int(reason));
}

} // namespace sv

// The header declares the bus slots.
#include "moc_DBusUserNotificationCenter.cpp"

#pragma once

// User notifications through org.freedesktop.Notifications on the session bus. The ids the
// server gives out are mapped back to the requests, so ActionInvoked and NotificationClosed
// reach the handlers with the request's identifier and user info; signals for other programs'
// notifications are ignored.

#include "platform/UserNotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <atomic>
#include <mutex>

namespace sv {

class DBusUserNotificationCenter : public QObject, public UserNotificationCenter {
    Q_OBJECT
public:
    inline static const QString kService = QStringLiteral("org.freedesktop.Notifications");
    inline static const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    inline static const QString kAppName = QStringLiteral("Skyvessel");

    explicit DBusUserNotificationCenter(QDBusConnection connection = QDBusConnection::sessionBus());
    ~DBusUserNotificationCenter() override;

    Status add(const UserNotificationRequest& request) override;
    void setActionHandler(ActionHandler handler) override;
    void setClosedHandler(ClosedHandler handler) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Pending {
        QString identifier;
        Dict userInfo;
    };

    QDBusConnection m_connection;
    std::mutex m_mutex;
    QHash<uint, Pending> m_pending;
    ActionHandler m_actionHandler;
    ClosedHandler m_closedHandler;
    std::atomic<bool> m_saidUnavailable{false};
    std::once_flag m_listening;
};

} // namespace sv

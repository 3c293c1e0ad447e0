#pragma once

// A desktop notification daemon of our own on the session bus: answers Notify and records each
// call. It runs on its own bus connection and thread, so the code under test reaches it through
// the bus (and a bus monitor sees the calls).

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <chrono>
#include <memory>
#include <mutex>

namespace sv::test {

inline const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
inline const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

// An Inhibit (cookie handed out) or UnInhibit (cookie received) call.
struct InhibitCall {
    QString method;
    uint cookie = 0;
    QString desktopEntry;
};

class FakeNotificationServer : public QDBusVirtualObject {
public:
    bool start() {
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, QStringLiteral("fake-notify")));
        if (!m_connection->isConnected())
            return false;
        moveToThread(&m_thread);
        m_thread.start();
        if (!m_connection->registerVirtualObject(kNotificationsPath, this))
            return false;
        // Tests in other folders run beside this one on the same session bus, and one of them
        // may hold the well-known name now: wait for it to let go rather than fail.
        QDeadlineTimer deadline(std::chrono::minutes(3));
        while (!m_connection->registerService(kNotificationsService)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    ~FakeNotificationServer() override {
        if (m_connection) {
            m_connection->unregisterService(kNotificationsService);
            m_connection->unregisterObject(kNotificationsPath);
        }
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notify"));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (handleInhibit(message, connection))
            return true;
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        const QVariantList a = message.arguments();
        NotifyCall call{a[0].toString(),
                        a[1].toUInt(),
                        a[2].toString(),
                        a[3].toString(),
                        a[4].toString(),
                        a[5].toStringList(),
                        qdbus_cast<QVariantMap>(a[6].value<QDBusArgument>()),
                        a[7].toInt()};
        uint id;
        {
            std::lock_guard lock(m_mutex);
            m_calls.append(call);
            id = uint(m_calls.size()) + 100;
        }
        connection.send(message.createReply(QVariant::fromValue(id)));
        return true;
    }

    QList<InhibitCall> inhibitCalls() {
        std::lock_guard lock(m_mutex);
        return m_inhibits;
    }
    QList<NotifyCall> calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void emitSignal(const QString& name, const QVariantList& arguments) {
        QDBusMessage signal =
            QDBusMessage::createSignal(kNotificationsPath, kNotificationsService, name);
        signal.setArguments(arguments);
        m_connection->send(signal);
    }

private:
    // Inhibit(desktop_entry, reason, hints) → cookie, UnInhibit(cookie), and the Inhibited
    // property through org.freedesktop.DBus.Properties.Get.
    bool handleInhibit(const QDBusMessage& message, const QDBusConnection& connection) {
        const QVariantList a = message.arguments();
        std::lock_guard lock(m_mutex);
        if (message.member() == QLatin1String("Inhibit") && a.size() == 3) {
            const uint cookie = m_nextCookie++;
            m_inhibits.append({QStringLiteral("Inhibit"), cookie, a[0].toString()});
            m_active.insert(cookie);
            connection.send(message.createReply(QVariant::fromValue(cookie)));
            return true;
        }
        if (message.member() == QLatin1String("UnInhibit") && a.size() == 1) {
            const uint cookie = a[0].toUInt();
            m_inhibits.append({QStringLiteral("UnInhibit"), cookie, QString()});
            m_active.remove(cookie);
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("Get") && a.size() == 2 &&
            a[1].toString() == QLatin1String("Inhibited")) {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(QVariant(!m_active.isEmpty())))));
            return true;
        }
        return false;
    }

    std::unique_ptr<QDBusConnection> m_connection;
    QThread m_thread;
    std::mutex m_mutex;
    QList<NotifyCall> m_calls;
    QList<InhibitCall> m_inhibits;
    QSet<uint> m_active;
    uint m_nextCookie = 7;
};

} // namespace sv::test

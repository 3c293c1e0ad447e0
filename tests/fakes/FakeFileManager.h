#pragma once

// A file manager of our own on the session bus: answers org.freedesktop.FileManager1.ShowItems
// and records the items of each call, on its own bus connection and thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>
#include <memory>
#include <mutex>

namespace sv::test {

class FakeFileManager : public QDBusVirtualObject {
public:
    bool start() {
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-fm")));
        if (!m_connection->isConnected())
            return false;
        moveToThread(&m_thread);
        m_thread.start();
        return m_connection->registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), this) &&
               m_connection->registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    ~FakeFileManager() override {
        if (m_connection) {
            m_connection->unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
            m_connection->unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        }
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("ShowItems") || message.arguments().size() != 2)
            return false;
        {
            std::lock_guard lock(m_mutex);
            m_items << message.arguments().at(0).toStringList();
        }
        connection.send(message.createReply());
        return true;
    }

    QList<QStringList> items() {
        std::lock_guard lock(m_mutex);
        return m_items;
    }

private:
    std::unique_ptr<QDBusConnection> m_connection;
    QThread m_thread;
    std::mutex m_mutex;
    QList<QStringList> m_items;
};

} // namespace sv::test

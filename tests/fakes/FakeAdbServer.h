#pragma once

// A stand-in for the adb server on 127.0.0.1, speaking adb's host protocol (each request a
// four-digit hexadecimal length and the service name; answers "OKAY" or "FAIL" with a
// length-prefixed text) well enough for the real `adb` client: host:version, host:devices,
// host:tport:serial:SERIAL followed by exec:screencap -p on the same connection, and the
// feature queries. The real client is pointed at it with ANDROID_ADB_SERVER_PORT; since this
// server already listens there, the client never starts a server of its own. Runs on its own
// thread; records every service asked for.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace sv::test {

class FakeAdbServer {
public:
    FakeAdbServer();
    ~FakeAdbServer();
    FakeAdbServer(const FakeAdbServer&) = delete;
    FakeAdbServer& operator=(const FakeAdbServer&) = delete;

    int port() const { return m_port; }
    // The answer of host:devices, e.g. "EMU1\tdevice\nEMU2\tunauthorized\n".
    void setDevices(const QByteArray& list);
    // What `screencap -p` prints on a device (serial → bytes); a device without an entry fails
    // the transport with "device 'SERIAL' not found".
    void setScreen(const QString& serial, const QByteArray& bytes);
    // Every service asked for, in order ("host:version", "exec:screencap -p", …).
    QStringList requests() const;

private:
    void serve();
    void handle(int fd);

    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_devices;
    QMap<QString, QByteArray> m_screens;
    QStringList m_requests;
    std::thread m_thread;
};

} // namespace sv::test

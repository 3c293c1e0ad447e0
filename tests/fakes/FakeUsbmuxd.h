#pragma once

// A stand-in for usbmuxd on a Unix socket, speaking its plist protocol (16-byte little-endian
// header: length, version 1, message type 8, tag; an XML property list) well enough for
// libimobiledevice's `idevice_id`: ListDevices answers the devices given, and Connect to the
// lockdown port (62078) opens a lockdown conversation (4-byte big-endian length and a property
// list) that answers QueryType and GetValue DeviceName. Clients are pointed at it with
// USBMUXD_SOCKET_ADDRESS=UNIX:PATH (socketAddress()). Runs on its own thread; records every
// request ("ListDevices", "Connect", "lockdown:GetValue:DeviceName", …).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

namespace sv::test {

class FakeUsbmuxd {
public:
    // Devices as (UDID, name), attached over USB.
    explicit FakeUsbmuxd(QList<QPair<QString, QString>> devices);
    ~FakeUsbmuxd();
    FakeUsbmuxd(const FakeUsbmuxd&) = delete;
    FakeUsbmuxd& operator=(const FakeUsbmuxd&) = delete;

    QString socketAddress() const { return QStringLiteral("UNIX:") + m_path; }
    QStringList requests() const;

private:
    void serve();
    void handle(int fd);
    void lockdown(int fd, int deviceId);

    QList<QPair<QString, QString>> m_devices;
    QString m_path;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    mutable std::mutex m_mutex;
    QStringList m_requests;
    std::thread m_thread;
};

} // namespace sv::test

#pragma once

// An X server of a test's own (Xvfb on a free display number), so a test can run a window
// manager and clients and record them without disturbing the session's display.

#include "platform/Error.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sv::test {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts "Xvfb :N -screen 0 <geometry>" (for example "1280x720x24") and waits for it.
    Status start(const QString& geometry);
    QString name() const { return m_name; } // ":N"
    // Starts a client on this display (a window manager, xclock, ico); stopped with the display.
    Status run(const QString& program, const QStringList& arguments);
    // Waits until a window named `name` is mapped on screen (xwininfo says so).
    Status waitUntilViewable(const QString& name, int timeoutMs = 20000) const;
    // `base` with DISPLAY set to this display.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

private:
    std::unique_ptr<QProcess> m_server;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    QString m_name;
};

} // namespace sv::test

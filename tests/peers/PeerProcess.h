#pragma once

// A real server for a test: started from an argument vector in a temporary folder of its own,
// on a free loopback port, with its output captured to a log file there. start() returns once
// the port accepts connections (and, when asked, the server's first line starts as expected);
// the destructor always stops it (SIGTERM to its process group, SIGKILL after a grace period),
// whether the test passed, failed or threw.
//
// A new kind of peer is a small class that derives from this one and, in its own start(), writes
// its configuration into folder() and calls PeerProcess::start() with the command for a port.
// Set SV_KEEP_PEER_FOLDERS=1 to keep the folders (configuration, logs) after the tests.

#include "platform/Error.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;

namespace sv::test {

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0 and released).
quint16 freeLoopbackPort();
// True when something accepts a TCP connection on 127.0.0.1:port.
bool loopbackPortAnswers(quint16 port, int timeoutMs = 1000);
// The command lines (arguments joined by spaces) of the processes that listen on TCP port
// `port` of 127.0.0.1, read from the kernel's socket table and the processes' descriptors.
QStringList loopbackListeners(quint16 port);

class PeerProcess {
public:
    struct Launch {
        QString program; // an absolute path or a name looked up in PATH
        QStringList arguments;
        // When set, the server is ready only once the first line it sends starts with this.
        QByteArray bannerPrefix;
    };
    // Writes whatever the server needs for this port into folder() and returns its command.
    using Prepare = std::function<Result<Launch>(quint16 port)>;

    explicit PeerProcess(QString name);
    virtual ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Picks a port, starts the server and waits until it answers. When the server ends before
    // that because its port was taken meanwhile, it is tried again on another port.
    Status start(const Prepare& prepare);
    // Stops the server and every process of its group; waits until it is gone.
    void stop();

    bool isRunning() const;
    qint64 pid() const; // 0 when not running
    QString name() const { return m_name; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString folder() const;  // the server's temporary folder, without a trailing "/"
    QString logPath() const; // its stdout and stderr
    QString logTail(int maxLines = 40) const;
    QByteArray banner() const { return m_banner; } // the first line read at start, when asked for

    // Defaults: this process's environment, 20 s to get ready, 3 s between SIGTERM and SIGKILL.
    void setEnvironment(const QProcessEnvironment& environment) { m_environment = environment; }
    void setReadyTimeout(int ms) { m_readyTimeoutMs = ms; }
    void setStopGrace(int ms) { m_stopGraceMs = ms; }

private:
    enum class Outcome { Ready, PortTaken, Failed };
    Outcome launchOnce(const Launch& launch, QString& failure);
    Error failure(const QString& what) const;

    QString m_name;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QProcessEnvironment m_environment;
    QString m_program;
    quint16 m_port = 0;
    QByteArray m_banner;
    int m_readyTimeoutMs = 20000;
    int m_stopGraceMs = 3000;
};

} // namespace sv::test

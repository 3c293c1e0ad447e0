#include "PeerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sv::test {

namespace {
const QString kPeerErrorDomain = QStringLiteral("net.lumeno.Skyvessel.TestPeer");
constexpr int kPortAttempts = 3;
} // namespace

quint16 freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool loopbackPortAnswers(quint16 port, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

QStringList loopbackListeners(quint16 port) {
    // Listening sockets on 127.0.0.1:port: "0100007F:PORT" in state 0A, by inode.
    QSet<QByteArray> inodes;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (table.open(QIODevice::ReadOnly)) {
        const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        table.readLine();
        while (!table.atEnd()) {
            const QList<QByteArray> f = table.readLine().simplified().split(' ');
            if (f.size() > 9 && f[1] == local && f[3] == "0A")
                inodes.insert("socket:[" + f[9] + "]");
        }
    }
    QStringList owners;
    if (inodes.isEmpty())
        return owners;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (!inodes.contains(QFile::symLinkTarget(fds + QLatin1Char('/') + fd).section(QLatin1Char('/'), -1).toUtf8()))
                continue;
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly))
                owners << QString::fromUtf8(cmdline.readAll().replace('\0', ' ').trimmed());
            break;
        }
    }
    return owners;
}

PeerProcess::PeerProcess(QString name)
    : m_name(std::move(name))
    , m_environment(QProcessEnvironment::systemEnvironment()) {
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/sv-peer-") +
                                            m_name + QStringLiteral("-XXXXXX"));
    if (qEnvironmentVariable("SV_KEEP_PEER_FOLDERS") == QLatin1String("1"))
        m_dir->setAutoRemove(false);
}

PeerProcess::~PeerProcess() {
    stop();
    if (!m_dir->autoRemove())
        qInfo("%s peer folder kept: %s", qPrintable(m_name), qPrintable(folder()));
}

QString PeerProcess::folder() const {
    return m_dir->path();
}

QString PeerProcess::logPath() const {
    return folder() + QLatin1Char('/') + m_name + QStringLiteral(".log");
}

QString PeerProcess::logTail(int maxLines) const {
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - maxLines)).join(QLatin1Char('\n'));
}

bool PeerProcess::isRunning() const {
    if (!m_process)
        return false;
    m_process->waitForFinished(0); // notices an exit without an event loop
    return m_process->state() != QProcess::NotRunning;
}

qint64 PeerProcess::pid() const {
    return isRunning() ? m_process->processId() : 0;
}

Error PeerProcess::failure(const QString& what) const {
    return makeError(kPeerErrorDomain, 1,
                     QStringLiteral("%1 peer (%2): %3\n--- %4 ---\n%5")
                         .arg(m_name, m_program, what, logPath(), logTail()));
}

Status PeerProcess::start(const Prepare& prepare) {
    if (!m_dir->isValid())
        return makeError(
            kPeerErrorDomain, 1,
            QStringLiteral("%1 peer: no temporary folder: %2").arg(m_name, m_dir->errorString()));
    stop();
    QString why;
    for (int attempt = 1; attempt <= kPortAttempts; ++attempt) {
        m_port = freeLoopbackPort();
        if (m_port == 0)
            return makeError(kPeerErrorDomain, 1,
                             QStringLiteral("%1 peer: no free loopback port").arg(m_name));
        auto launch = prepare(m_port);
        if (!launch)
            return launch.error();
        m_program = launch->program;
        switch (launchOnce(*launch, why)) {
        case Outcome::Ready:
            return {};
        case Outcome::PortTaken:
            continue;
        case Outcome::Failed:
            return failure(why);
        }
    }
    return failure(why);
}

PeerProcess::Outcome PeerProcess::launchOnce(const Launch& launch, QString& why) {
    QFile::remove(logPath());
    m_banner.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(m_environment);
    m_process->setWorkingDirectory(folder());
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(logPath(), QIODevice::Append);
    m_process->setStandardErrorFile(logPath(), QIODevice::Append);
    // Its own process group, so stop() reaches its helpers too; and it ends with this process
    // even when a crash skips the destructor.
    m_process->setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    m_process->start(launch.program, launch.arguments);
    if (!m_process->waitForStarted(10000)) {
        why = QStringLiteral("could not be started: %1").arg(m_process->errorString());
        m_process.reset();
        return Outcome::Failed;
    }

    const QDeadlineTimer deadline(m_readyTimeoutMs);
    while (!deadline.hasExpired()) {
        if (!isRunning()) {
            const QString tail = logTail().toLower();
            why = QStringLiteral("ended before it was ready (exit code %1)")
                      .arg(m_process->exitCode());
            return tail.contains(QLatin1String("in use")) ? Outcome::PortTaken : Outcome::Failed;
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(250)) {
            if (launch.bannerPrefix.isEmpty())
                return Outcome::Ready;
            while (!socket.canReadLine() && !deadline.hasExpired() &&
                   socket.state() == QAbstractSocket::ConnectedState)
                socket.waitForReadyRead(std::min<qint64>(250, deadline.remainingTime()));
            if (socket.canReadLine()) {
                m_banner = socket.readLine().trimmed();
                if (m_banner.startsWith(launch.bannerPrefix))
                    return Outcome::Ready;
                why = QStringLiteral("answered with \"%1\", not \"%2…\"")
                          .arg(QString::fromUtf8(m_banner), QString::fromUtf8(launch.bannerPrefix));
                stop();
                return Outcome::Failed;
            }
        }
        QThread::msleep(50);
    }
    why = QStringLiteral("did not answer on %1:%2 within %3 s")
              .arg(host())
              .arg(m_port)
              .arg(m_readyTimeoutMs / 1000.0);
    stop();
    return Outcome::Failed;
}

void PeerProcess::stop() {
    if (!m_process)
        return;
    if (isRunning()) {
        const pid_t group = static_cast<pid_t>(m_process->processId());
        ::kill(-group, SIGTERM);
        if (!m_process->waitForFinished(m_stopGraceMs)) {
            ::kill(-group, SIGKILL);
            m_process->waitForFinished(5000);
        }
        // Helpers left in the group do not outlive the server.
        ::kill(-group, SIGKILL);
    }
    m_process.reset();
}

} // namespace sv::test

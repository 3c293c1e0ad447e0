#include "peers/WaylandSession.h"

#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <unistd.h>

namespace sv::test {

namespace {

constexpr uid_t kNobody = 65534;
const QString kBackendName = QStringLiteral("org.freedesktop.impl.portal.desktop.skyvesseltest");

Error sessionError(const QString& message) {
    return makeError(QStringLiteral("WaylandSession"), 1, message);
}

bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

WaylandSession::~WaylandSession() {
    stopVideoSource();
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& p = **it;
        if (p.state() == QProcess::NotRunning)
            continue;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
    if (!m_bus.isEmpty())
        QDBusConnection::disconnectFromBus(m_bus);
}

QString WaylandSession::missing(const Options& options) {
    QStringList tools{QStringLiteral("sway"), QStringLiteral("dbus-daemon"),
                      QStringLiteral("gnome-keyring-daemon")};
    if (::geteuid() == 0)
        tools << QStringLiteral("setpriv");
    if (!options.background.isEmpty())
        tools << QStringLiteral("swaybg");
    if (options.pipewire)
        tools << QStringLiteral("pipewire") << QStringLiteral("wireplumber")
              << QStringLiteral("pw-cli");
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + QStringLiteral(" is not installed (scripts/setup installs it)");
    QStringList services{QStringLiteral("/usr/libexec/xdg-desktop-portal"),
                         QStringLiteral("/usr/libexec/xdg-permission-store")};
    if (options.wlr)
        services << QStringLiteral("/usr/libexec/xdg-desktop-portal-wlr");
    for (const QString& service : services)
        if (!QFile::exists(service))
            return service + QStringLiteral(" is not installed (scripts/setup installs it)");
    if (options.backend &&
        runProcess(QStringLiteral("/usr/bin/python3"), {"-c", "import dbusmock"}).exitCode != 0)
        return QStringLiteral("python3-dbusmock is not installed (scripts/setup installs it)");
    return {};
}

Status WaylandSession::launch(const QString& name, const QString& program,
                              const QStringList& arguments, const QProcessEnvironment& environment,
                              const QByteArray& input) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(m_dir->filePath(name + QStringLiteral(".log")));
    process->start(program, arguments);
    if (!process->waitForStarted(10000))
        return sessionError(QStringLiteral("%1 did not start").arg(program));
    if (!input.isEmpty()) {
        process->write(input);
        process->closeWriteChannel();
    }
    m_processes.push_back(std::move(process));
    return {};
}

Status WaylandSession::waitForName(const QString& name, int timeoutMs) const {
    QDBusConnection bus(m_bus);
    const bool owned =
        waitUntil([&] { return bus.interface()->isServiceRegistered(name).value(); }, timeoutMs);
    if (!owned)
        return sessionError(QStringLiteral("%1 did not appear on the bus\n%2").arg(name, logs()));
    return {};
}

QString WaylandSession::logs() const {
    QString text;
    for (const QString& file : QDir(m_dir->path()).entryList({QStringLiteral("*.log")}))
        text += QStringLiteral("== %1\n%2\n")
                    .arg(file, QString::fromUtf8(readFile(m_dir->filePath(file)).right(4000)));
    return text;
}

Status WaylandSession::start(const Options& options) {
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return sessionError(QStringLiteral("no temporary folder"));
    QDir(m_dir->path()).mkpath(QStringLiteral("run"));
    QDir(m_dir->path()).mkpath(QStringLiteral("sway"));
    QDir(m_dir->path()).mkpath(QStringLiteral("portals"));
    QFile::setPermissions(m_dir->filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool root = ::geteuid() == 0;
    if (root) {
        // sway runs as nobody: its folder is nobody's, the way there open to it.
        QFile::setPermissions(m_dir->path(), QFile::permissions(m_dir->path()) | QFile::ExeOther |
                                                 QFile::ReadOther);
        if (::chown(m_dir->filePath(QStringLiteral("sway")).toLocal8Bit().constData(), kNobody,
                    kNobody) != 0)
            return sessionError(QStringLiteral("cannot give sway its folder"));
    }

    // sway, headless, with software rendering and no input devices.
    QString config = QStringLiteral("xwayland disable\noutput HEADLESS-1 resolution 1280x720\n");
    if (!options.barCommand.isEmpty())
        config += QStringLiteral("bar {\n  status_command %1\n}\n").arg(options.barCommand);
    if (!options.background.isEmpty())
        config += QStringLiteral("output * bg %1 solid_color\n").arg(options.background);
    const QString configPath = m_dir->filePath(QStringLiteral("sway.conf"));
    writeText(configPath, config);
    QFile::setPermissions(configPath, QFile::permissions(configPath) | QFile::ReadOther);
    const QString swayDir = m_dir->filePath(QStringLiteral("sway"));
    QProcessEnvironment swayEnv;
    swayEnv.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    swayEnv.insert(QStringLiteral("HOME"), swayDir);
    swayEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), swayDir);
    swayEnv.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    swayEnv.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    swayEnv.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    QStringList swayCommand{QStringLiteral("sway"), QStringLiteral("-c"), configPath};
    if (root)
        swayCommand = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups")} +
                      swayCommand;
    if (Status s = launch(QStringLiteral("sway"),
                          root ? QStringLiteral("setpriv") : swayCommand.takeFirst(), swayCommand,
                          swayEnv);
        !s)
        return s;
    QString socket;
    waitUntil(
        [&] {
            const QStringList found = QDir(swayDir).entryList(
                {QStringLiteral("wayland-*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
            for (const QString& f : found)
                if (!f.endsWith(QLatin1String(".lock")))
                    socket = swayDir + QLatin1Char('/') + f;
            return !socket.isEmpty();
        },
        20000);
    if (socket.isEmpty())
        return sessionError(QStringLiteral("sway did not open its display\n%1").arg(logs()));

    // The session's environment; the bus daemon starts what it activates with it.
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.remove(QStringLiteral("DISPLAY"));
    m_env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("run")));
    m_env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    m_env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_env.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"),
                 m_dir->filePath(QStringLiteral("portals")));
    const QString address =
        QStringLiteral("unix:path=%1").arg(m_dir->filePath(QStringLiteral("run/bus")));
    if (Status s = launch(QStringLiteral("dbus"), QStringLiteral("dbus-daemon"),
                          {QStringLiteral("--config-file=") + sessionBusConfig(), QStringLiteral("--nofork"),
                           QStringLiteral("--address=") + address},
                          m_env);
        !s)
        return s;
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    m_bus = QStringLiteral("wayland-session-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    waitUntil(
        [&] {
            QDBusConnection::disconnectFromBus(m_bus);
            return QDBusConnection::connectToBus(address, m_bus).isConnected();
        },
        20000);
    if (!QDBusConnection(m_bus).isConnected())
        return sessionError(QStringLiteral("the session bus did not start\n%1").arg(logs()));

    // An unlocked keyring, as a desktop session has.
    if (Status s = launch(QStringLiteral("keyring"), QStringLiteral("gnome-keyring-daemon"),
                          {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                           QStringLiteral("--components=secrets")},
                          m_env, "wayland-session");
        !s)
        return s;
    if (Status s = waitForName(QStringLiteral("org.freedesktop.secrets")); !s)
        return s;

    if (options.pipewire) {
        // WirePlumber links the streams: it connects once PipeWire listens, and it is ready once
        // PipeWire lists it among its clients.
        if (Status s = launch(QStringLiteral("pipewire"), QStringLiteral("pipewire"), {}, m_env);
            !s)
            return s;
        if (!waitUntil(
                [&] { return QFile::exists(m_dir->filePath(QStringLiteral("run/pipewire-0"))); },
                20000))
            return sessionError(QStringLiteral("PipeWire did not start\n%1").arg(logs()));
        if (Status s =
                launch(QStringLiteral("wireplumber"), QStringLiteral("wireplumber"), {}, m_env);
            !s)
            return s;
        const bool linked = waitUntil(
            [&] {
                return runProcess(QStringLiteral("pw-cli"),
                                  {QStringLiteral("ls"), QStringLiteral("Client")}, {}, false,
                                  m_env, 10000)
                    .out.toLower()
                    .contains("wireplumber");
            },
            20000);
        if (!linked)
            return sessionError(QStringLiteral("WirePlumber did not start\n%1").arg(logs()));
    }
    if (options.wlr) {
        QFile::copy(QStringLiteral("/usr/share/xdg-desktop-portal/portals/wlr.portal"),
                    m_dir->filePath(QStringLiteral("portals/wlr.portal")));
        const QString wlrConfig = m_dir->filePath(QStringLiteral("wlr.conf"));
        writeText(wlrConfig, QStringLiteral("[screencast]\nchooser_type=none\n"
                                            "output_name=HEADLESS-1\nmax_fps=30\n"));
        if (Status s = launch(
                QStringLiteral("wlr"), QStringLiteral("/usr/libexec/xdg-desktop-portal-wlr"),
                {QStringLiteral("-l"), QStringLiteral("INFO"), QStringLiteral("-c"), wlrConfig},
                m_env);
            !s)
            return s;
        if (Status s = waitForName(QStringLiteral("org.freedesktop.impl.portal.desktop.wlr")); !s)
            return s;
    }
    if (options.backend) {
        QString interfaces = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts;");
        if (!options.wlr)
            interfaces += QStringLiteral("org.freedesktop.impl.portal.ScreenCast;");
        writeText(m_dir->filePath(QStringLiteral("portals/skyvesseltest.portal")),
                  QStringLiteral("[portal]\nDBusName=%1\nInterfaces=%2\nUseIn=sway\n")
                      .arg(kBackendName, interfaces));
        if (Status s = launch(
                QStringLiteral("backend"), QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("-l"),
                 m_dir->filePath(QStringLiteral("backend-calls.txt")), QStringLiteral("--template"),
                 sourceDir() + QStringLiteral("/tests/data/portal/desktop_backend.py")},
                m_env);
            !s)
            return s;
        if (Status s = waitForName(kBackendName); !s)
            return s;
    }
    // The portal keeps what it was allowed (a screen cast's restore data) in the permission
    // store, which the session's bus does not start on demand.
    if (Status s = launch(QStringLiteral("permissions"),
                          QStringLiteral("/usr/libexec/xdg-permission-store"), {}, m_env);
        !s)
        return s;
    if (Status s = waitForName(QStringLiteral("org.freedesktop.impl.portal.PermissionStore")); !s)
        return s;
    if (Status s =
            launch(QStringLiteral("portal"), QStringLiteral("/usr/libexec/xdg-desktop-portal"),
                   {QStringLiteral("--verbose")}, m_env);
        !s)
        return s;
    return waitForName(QStringLiteral("org.freedesktop.portal.Desktop"));
}

Status WaylandSession::pressShortcut(const QString& id) const {
    QDBusMessage press = QDBusMessage::createMethodCall(
        kBackendName, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts"), QStringLiteral("Press"));
    press << id;
    const QDBusMessage reply = QDBusConnection(m_bus).call(press);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return sessionError(reply.errorMessage());
    return {};
}

Status WaylandSession::answerScreenCast(uint response, uint node, QSize size) const {
    QDBusMessage castSize = QDBusMessage::createMethodCall(
        kBackendName, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.impl.portal.ScreenCast"), QStringLiteral("CastSize"));
    castSize << size.width() << size.height();
    if (const QDBusMessage reply = QDBusConnection(m_bus).call(castSize);
        reply.type() == QDBusMessage::ErrorMessage)
        return sessionError(reply.errorMessage());
    QDBusMessage answer = QDBusMessage::createMethodCall(
        kBackendName, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.impl.portal.ScreenCast"), QStringLiteral("Answer"));
    answer << response << node;
    const QDBusMessage reply = QDBusConnection(m_bus).call(answer);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return sessionError(reply.errorMessage());
    return {};
}

uint WaylandSession::startVideoSource(const QStringList& arguments) {
    stopVideoSource();
    m_source = std::make_unique<QProcess>();
    m_source->setProcessEnvironment(m_env);
    m_source->setStandardErrorFile(m_dir->filePath(QStringLiteral("source.log")));
    m_source->start(binaryDir() + QStringLiteral("/sv-test-video-source"), arguments);
    m_sourceOut.clear();
    waitUntil(
        [&] {
            m_source->waitForReadyRead(50);
            m_sourceOut += m_source->readAllStandardOutput();
            return m_sourceOut.contains('\n') || m_source->state() == QProcess::NotRunning;
        },
        20000);
    return m_sourceOut.startsWith("node ")
               ? m_sourceOut.mid(5, m_sourceOut.indexOf('\n') - 5).toUInt()
               : 0;
}

bool WaylandSession::waitForFramesSent(uint frames) {
    const QByteArray line = "sent " + QByteArray::number(frames) + "\n";
    return m_source &&
           waitUntil(
               [&] {
                   m_source->waitForReadyRead(50);
                   m_sourceOut += m_source->readAllStandardOutput();
                   return m_sourceOut.contains(line) || m_source->state() == QProcess::NotRunning;
               },
               30000) &&
           m_sourceOut.contains(line);
}

void WaylandSession::stopVideoSource() {
    if (!m_source || m_source->state() == QProcess::NotRunning)
        return;
    m_source->terminate();
    if (!m_source->waitForFinished(5000))
        m_source->kill();
    m_source->waitForFinished(2000);
}

QByteArray WaylandSession::log(const QString& program) const {
    return readFile(m_dir->filePath(program + QStringLiteral(".log")));
}

QByteArray WaylandSession::backendLog() const {
    return readFile(m_dir->filePath(QStringLiteral("backend-calls.txt")));
}

} // namespace sv::test

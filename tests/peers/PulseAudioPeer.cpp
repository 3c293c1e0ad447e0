#include "PulseAudioPeer.h"

#include <QDir>
#include <QFile>

namespace sv::test {

PulseAudioPeer::PulseAudioPeer()
    : PeerProcess(QStringLiteral("pulseaudio")) {}

PulseAudioPeer::~PulseAudioPeer() {
    stopPlaying();
}

Status PulseAudioPeer::start() {
    return PeerProcess::start([this](quint16 port) -> Result<Launch> {
        // Its own HOME and runtime folder, so nothing of the user's sound set-up is read.
        const QString home = folder() + QStringLiteral("/home");
        const QString runtime = folder() + QStringLiteral("/run");
        QDir().mkpath(home);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        setEnvironment(env);
        Launch launch;
        launch.program = QStringLiteral("pulseaudio");
        launch.arguments = {
            QStringLiteral("-n"),
            QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--disable-shm=yes"),
            // The sinks first: the server is ready once its port answers.
            QStringLiteral("--load=module-null-sink sink_name=speaker"),
            QStringLiteral("--load=module-null-sink sink_name=mic"),
            QStringLiteral("--load=module-native-protocol-tcp port=%1 listen=127.0.0.1 "
                           "auth-anonymous=1")
                .arg(port),
        };
        return launch;
    });
}

QString PulseAudioPeer::serverAddress() const {
    return QStringLiteral("tcp:127.0.0.1:%1").arg(port());
}

QProcessEnvironment PulseAudioPeer::clientEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
    return env;
}

Status PulseAudioPeer::play(const QString& file, const QString& sink) {
    auto player = std::make_unique<QProcess>();
    player->setProcessEnvironment(clientEnvironment());
    player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A short latency keeps the null sink rendering in small blocks, as a sound card would.
    player->start(QStringLiteral("paplay"),
                  {QStringLiteral("--latency-msec=20"), QStringLiteral("--device=") + sink, file});
    if (!player->waitForStarted(5000))
        return makeError(QStringLiteral("test"), 1, QStringLiteral("paplay did not start"));
    m_players.push_back(std::move(player));
    return {};
}

void PulseAudioPeer::stopPlaying() {
    for (auto& player : m_players) {
        player->terminate();
        if (!player->waitForFinished(3000))
            player->kill();
        player->waitForFinished(1000);
    }
    m_players.clear();
}

} // namespace sv::test

#pragma once

// A PulseAudio server for the recording tests, reached over TCP on a free loopback port (no
// cookie, no session bus), with two null sinks: "speaker" (the default output, so its monitor
// is what the system plays) and "mic" (whose monitor "mic.monitor" serves as a microphone).
// Clients find it through PULSE_SERVER (serverAddress()); play() feeds a sink with paplay.

#include "PeerProcess.h"

#include <QProcess>
#include <memory>
#include <vector>

namespace sv::test {

class PulseAudioPeer : public PeerProcess {
public:
    PulseAudioPeer();
    ~PulseAudioPeer() override;

    Status start();
    QString serverAddress() const; // "tcp:127.0.0.1:<port>"
    // Plays the file on the sink ("speaker" or "mic") in the background until stopPlaying().
    Status play(const QString& file, const QString& sink);
    void stopPlaying();
    // An environment with PULSE_SERVER pointing here.
    QProcessEnvironment clientEnvironment() const;

private:
    std::vector<std::unique_ptr<QProcess>> m_players;
};

} // namespace sv::test

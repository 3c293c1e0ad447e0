// The microphone check against a PulseAudio server of the test's own: a stored source that
// is gone falls back to the default, a stored one that exists is used, and a server that does
// not answer is an error.
#include "peers/PulseAudioPeer.h"
#include "recording/MicrophoneProbe.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

TEST(MicrophoneProbe, TheStoredSourceElseTheDefaultElseAnError) {
    PulseAudioPeer audio;
    ASSERT_TRUE(audio.start().ok()) << audio.logTail().toStdString();
    qputenv("PULSE_SERVER", audio.serverAddress().toUtf8());
    const auto sources = audioSources();
    ASSERT_TRUE(sources.ok());
    AudioSourceDescription defaultSource;
    for (const AudioSourceDescription& s : sources.value())
        if (s.isDefault)
            defaultSource = s;
    ASSERT_FALSE(defaultSource.name.isEmpty());

    for (const QString& stored : {QStringLiteral("no.such.source"), QString()}) {
        const auto probed = probeMicrophone(stored);
        ASSERT_TRUE(probed.ok()) << probed.error().message.toStdString();
        EXPECT_EQ(probed.value(), defaultSource) << stored.toStdString();
    }
    const auto mic = probeMicrophone(QStringLiteral("mic.monitor"));
    ASSERT_TRUE(mic.ok());
    EXPECT_EQ(mic.value().name, QStringLiteral("mic.monitor"));

    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    qputenv("PULSE_SERVER", QStringLiteral("tcp:127.0.0.1:%1").arg(port).toUtf8());
    EXPECT_FALSE(probeMicrophone(QStringLiteral("mic.monitor")).ok());
    qunsetenv("PULSE_SERVER");
}

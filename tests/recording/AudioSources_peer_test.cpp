// The sound server's sources from a PulseAudio server of the test's own: names, descriptions and
// the default as the server reports them (pactl agrees), the settings' list built from them, and
// a clear error when no server answers.
#include "peers/PulseAudioPeer.h"
#include "platform/AudioSources.h"
#include "platform/CaptureDeviceList.h"
#include "support/ProcessRun.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

TEST(AudioSources, ListsTheServersSourcesAndMarksItsDefault) {
    PulseAudioPeer audio;
    ASSERT_TRUE(audio.start().ok()) << audio.logTail().toStdString();
    qputenv("PULSE_SERVER", audio.serverAddress().toUtf8());

    const auto sources = audioSources();
    ASSERT_TRUE(sources.ok()) << sources.error().message.toStdString();
    const QString expectedDefault =
        runProcess(QStringLiteral("pactl"), {QStringLiteral("get-default-source")}, {}, false,
                   audio.clientEnvironment())
            .text();
    int defaults = 0;
    bool micMonitor = false;
    for (const AudioSourceDescription& s : sources.value()) {
        EXPECT_FALSE(s.description.isEmpty()) << s.name.toStdString();
        if (s.isDefault) {
            ++defaults;
            EXPECT_EQ(s.name, expectedDefault);
        }
        micMonitor = micMonitor || s.name == QLatin1String("mic.monitor");
    }
    EXPECT_TRUE(micMonitor);
    EXPECT_EQ(defaults, 1);

    const CaptureDeviceList list = listAudioInputs();
    ASSERT_EQ(list.devices.size(), sources.value().size());
    EXPECT_EQ(list.defaultId, expectedDefault);
    qunsetenv("PULSE_SERVER");
}

TEST(AudioSources, NoServerIsAnErrorAndAnEmptyList) {
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    qputenv("PULSE_SERVER", QStringLiteral("tcp:127.0.0.1:%1").arg(port).toUtf8());
    const auto sources = audioSources();
    ASSERT_FALSE(sources.ok());
    EXPECT_TRUE(
        sources.error().message.startsWith(QStringLiteral("The sound inputs cannot be listed:")))
        << sources.error().message.toStdString();
    EXPECT_TRUE(listAudioInputs().devices.isEmpty());
    qunsetenv("PULSE_SERVER");
}

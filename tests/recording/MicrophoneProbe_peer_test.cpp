// The microphone check against a PulseAudio server of the test's own: a stored source that
// is gone falls back to the default, a stored one that exists is used, and a server that does
// not answer is an error.
#include "peers/PulseAudioPeer.h"
#include "platform/UserDefaults.h"
#include "recording/MicrophoneProbe.h"
#include "recording/VXScreenRecorder.h"
#include "support/RecordingAlerts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

bool waitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

QString closedPortServer() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("tcp:127.0.0.1:%1").arg(port);
}

std::unique_ptr<VXScreenCapture> preparedController() {
    UserDefaults::standard().setBool(kHasSeenScreenRecordingStopHelpKey, true);
    UserDefaults::standard().remove(kScreenRecordingDefaultsKey);
    VXScreenCapture::Services services;
    services.screens = [] {
        return QList<RecordingScreen>{
            {QStringLiteral("screen"), QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), 1, 1}};
    };
    services.makeRecorder = [] {
        auto recorder = std::make_shared<VXScreenRecorder>();
        recorder->setContentSource([]() -> Result<ShareableContent> { return ShareableContent{}; });
        return recorder;
    };
    services.microphone = pulseAudioMicrophone();
    auto controller = std::make_unique<VXScreenCapture>(services);
    controller->initCapture();
    controller->chooseArea(0, QRectF(100, 100, 400, 300));
    return controller;
}

} // namespace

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

TEST(MicrophoneProbe, TheLabelNamesTheDefaultWhenTheStoredSourceIsGoneAndAFailureCancels) {
    auto alerts = std::make_shared<RecordingAlerts>();
    AlertService::setShared(alerts);
    PulseAudioPeer audio;
    ASSERT_TRUE(audio.start().ok()) << audio.logTail().toStdString();
    qputenv("PULSE_SERVER", audio.serverAddress().toUtf8());
    QString defaultDescription;
    for (const AudioSourceDescription& s : audioSources().valueOr({}))
        if (s.isDefault)
            defaultDescription = s.description;
    ASSERT_FALSE(defaultDescription.isEmpty());
    UserDefaults::standard().setString(kSelectedMicrophoneUniqueIdKey, QStringLiteral("no.such.source"));
    {
        auto controller = preparedController();
        controller->setRecordMicrophone(true);
        ASSERT_TRUE(waitFor([&] { return controller->microphoneLabelVisible() && controller->toggleEnabled(); }));
        EXPECT_EQ(controller->microphoneLabel(), defaultDescription);
        EXPECT_TRUE(controller->recordMicrophone());
        EXPECT_TRUE(alerts->ids.isEmpty());
    }

    // No sound server: the microphone goes off, the selection ends, the recording is cancelled.
    qputenv("PULSE_SERVER", closedPortServer().toUtf8());
    {
        auto controller = preparedController();
        controller->setRecordMicrophone(true);
        ASSERT_TRUE(waitFor([&] { return !alerts->ids.isEmpty(); }));
        EXPECT_EQ(alerts->ids, QStringList{QStringLiteral("recordingMicrophonePermission")});
        EXPECT_TRUE(alerts->texts[0].startsWith(QStringLiteral(
            "Please grant Skyvessel access to your microphone in order to record your microphone "
            "audio.\n\n")));
        EXPECT_FALSE(alerts->texts[0].endsWith(QLatin1Char('\n'))); // the reason follows
        EXPECT_FALSE(controller->recordMicrophone());
        EXPECT_FALSE(controller->microphoneLabelVisible());
        EXPECT_EQ(controller->state(), VXScreenCapture::State::Aborted);
    }
    qunsetenv("PULSE_SERVER");
    UserDefaults::standard().remove(kSelectedMicrophoneUniqueIdKey);
    AlertService::setShared(nullptr);
}

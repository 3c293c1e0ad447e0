// The Screen Capture page against real peers: svtool's settings-page verb with a PulseAudio
// server on loopback, the OpenAI key check against the AI fake with the session's keyring, and
// svtool's ai-key-check.
// They run alone: they write and clear the one OpenAI key item of the session keyring.
#include "ScreenshotsTestSupport.h"
#include "fakes/FakeAIServices.h"
#include "peers/PulseAudioPeer.h"
#include "support/ProcessRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace sv::test {
namespace {

ProcessRun svtool(const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                  const QByteArray& input = {}) {
    return runProcess(programPath(QStringLiteral("svtool")), arguments, input, false, environment);
}

QJsonObject pageState(const QStringList& extra, const QProcessEnvironment& environment) {
    const ProcessRun run =
        svtool(QStringList{QStringLiteral("settings-page"), QStringLiteral("VC_Screenshots"),
                           QStringLiteral("--json")} +
                   extra,
               environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

QString secretToolLookup() {
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("lookup"), QStringLiteral("service"), QStringLiteral("Skyvessel"),
             QStringLiteral("account"), QStringLiteral("openai-api-key")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void clearKey() {
    QProcess::execute(QStringLiteral("secret-tool"),
                      {QStringLiteral("clear"), QStringLiteral("service"),
                       QStringLiteral("Skyvessel"), QStringLiteral("account"),
                       QStringLiteral("openai-api-key")});
}

TEST(ScreenshotsPeer, SvtoolListsTheSoundServersSourcesAndStoresWhatIsSet) {
    PulseAudioPeer pulse;
    ASSERT_TRUE(pulse.start().ok()) << pulse.logTail().toStdString();
    QProcessEnvironment environment = pulse.clientEnvironment();
    const QString alerts = home() + QStringLiteral("/screenshots-alerts.jsonl");
    environment.insert(QStringLiteral("SV_ALERT_LOG"), alerts);

    QProcess pactl;
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("get-default-source")});
    ASSERT_TRUE(pactl.waitForFinished(10000));
    const QString defaultSource = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(defaultSource.isEmpty());

    QJsonObject controls = pageState({}, environment).value(QLatin1String("controls")).toObject();
    const QJsonObject microphone = controls.value(QLatin1String("microphoneSelect")).toObject();
    const QJsonArray ids = microphone.value(QLatin1String("ids")).toArray();
    EXPECT_TRUE(ids.contains(QStringLiteral("mic.monitor")))
        << QJsonDocument(microphone).toJson().toStdString();
    EXPECT_TRUE(ids.contains(QStringLiteral("speaker.monitor")));
    EXPECT_EQ(microphone.value(QLatin1String("items")).toArray().size(), ids.size());
    EXPECT_TRUE(microphone.value(QLatin1String("enabled")).toBool());
    ASSERT_GE(microphone.value(QLatin1String("value")).toInt(), 0);
    EXPECT_EQ(ids.at(microphone.value(QLatin1String("value")).toInt()).toString(), defaultSource);

    QJsonObject state =
        pageState({QStringLiteral("--set"), QStringLiteral("microphoneGainSelect=2"),
                   QStringLiteral("--save")},
                  environment);
    EXPECT_EQ(state.value(QLatin1String("written"))
                  .toObject()
                  .value(QLatin1String("selectedMicrophoneUniqueId")),
              QJsonValue(defaultSource));
    EXPECT_EQ(svtool({QStringLiteral("defaults"), QStringLiteral("read"),
                      QStringLiteral("microphoneGainLevel")})
                  .text(),
              QStringLiteral("1"));

    pageState(
        {QStringLiteral("--set"), QStringLiteral("popup_annotate=9"), QStringLiteral("--save")},
        environment);
    EXPECT_EQ(
        svtool({QStringLiteral("secure"), QStringLiteral("read"), QStringLiteral("annotate_app")})
            .text(),
        QStringLiteral("3"));

    pageState({QStringLiteral("--set"), QStringLiteral("button_floating=1"),
               QStringLiteral("--set"), QStringLiteral("button_screenshotCopyToClipboard=1")},
              environment);
    controls = pageState({QStringLiteral("--set"), QStringLiteral("button_floating=0"),
                          QStringLiteral("--save")},
                         environment)
                   .value(QLatin1String("controls"))
                   .toObject();
    const QJsonObject copy =
        controls.value(QLatin1String("button_screenshotCopyToClipboard")).toObject();
    EXPECT_FALSE(copy.value(QLatin1String("enabled")).toBool());
    EXPECT_FALSE(copy.value(QLatin1String("value")).toBool());
    EXPECT_EQ(svtool({QStringLiteral("secure"), QStringLiteral("read"),
                      QStringLiteral("screenshot_copyToClipboard")})
                  .text(),
              QStringLiteral("false"));

    svtool({QStringLiteral("defaults"), QStringLiteral("write"),
            QStringLiteral("AutomaticallyHideFloatingScreenshotInterval"), QStringLiteral("45"),
            QStringLiteral("--type"), QStringLiteral("int")});
    state = pageState({QStringLiteral("--save")}, environment);
    EXPECT_EQ(state.value(QLatin1String("controls"))
                  .toObject()
                  .value(QLatin1String("popup_hideFloating"))
                  .toObject()
                  .value(QLatin1String("value")),
              QJsonValue(0));
    EXPECT_EQ(svtool({QStringLiteral("defaults"), QStringLiteral("read"),
                      QStringLiteral("AutomaticallyHideFloatingScreenshotInterval")})
                  .text(),
              QStringLiteral("0"));

    // No ffmpeg where it is looked for: the question, the box unticked, the key as it was.
    svtool({QStringLiteral("defaults"), QStringLiteral("write"),
            QStringLiteral("useFfmpegToConvert"), QStringLiteral("false"), QStringLiteral("--type"),
            QStringLiteral("bool")});
    svtool({QStringLiteral("defaults"), QStringLiteral("write"),
            QStringLiteral("ffmpegCandidatePaths"),
            makeFolder(QStringLiteral("no-ffmpeg")) + QStringLiteral("/ffmpeg")});
    state = pageState({QStringLiteral("--set"), QStringLiteral("button_ffmpeg=1")}, environment);
    EXPECT_FALSE(state.value(QLatin1String("controls"))
                     .toObject()
                     .value(QLatin1String("button_ffmpeg"))
                     .toObject()
                     .value(QLatin1String("value"))
                     .toBool());
    QFile log(alerts);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("FFmpeg is not installed. Do you want to install it now?"));
    EXPECT_EQ(svtool({QStringLiteral("defaults"), QStringLiteral("read"),
                      QStringLiteral("useFfmpegToConvert")})
                  .text(),
              QStringLiteral("false"));
}

class ScreenshotsKeyCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ai.start());
        ai.install();
        clearKey();
        AlertService::setShared(alerts);
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(QString(32, QLatin1Char('s')));
    }
    void TearDown() override {
        clearKey();
        AlertService::setShared(nullptr);
    }
    // The sheet saved with `key` against the real check and the session's keyring.
    void saveKey(SettingsScreenshotsViewController& page, const QString& key) {
        page.showConfigureOpenAIPanel();
        ASSERT_TRUE(page.setControl(QStringLiteral("openai_apikey"), key));
        page.dismissOpenAIPanel();
        ASSERT_TRUE(waitUntil([&] { return page.property("openai_saveButtonEnabled").toBool(); }));
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            waitUntil([&] { return alerts->pendingCount() == 0; }, 2000);
        }
    }
    ScreenshotsPageServices services() {
        ScreenshotsPageServices s = ScreenshotsPageServices::standard();
        s.audioInputs = [] { return CaptureDeviceList{}; };
        s.videoInputs = [] { return CaptureDeviceList{}; };
        return s;
    }
    FakeAIServices ai{QStringLiteral("secret"), QStringLiteral("sk-good")};
    std::shared_ptr<AnsweringAlerts> alerts = std::make_shared<AnsweringAlerts>();
};

TEST_F(ScreenshotsKeyCheck, OnlyA401RefusesTheKey) {
    SettingsScreenshotsViewController page(services());
    ai.setKeyCheckAnswer(FakeHttpResponse::json(401, R"({"error":{"message":"bad key"}})"));
    saveKey(page, QStringLiteral("sk-good"));
    ASSERT_EQ(alerts->titles(), QStringList({QStringLiteral("Request to OpenAI failed")}));
    EXPECT_EQ(alerts->alerts.last().text, QStringLiteral("bad key"));
    EXPECT_EQ(page.property("sheet").toString(), QStringLiteral("openai"));
    EXPECT_TRUE(secretToolLookup().isEmpty());

    // A refusal without a reason still says where to look.
    ai.setKeyCheckAnswer(FakeHttpResponse::json(401, R"({"detail":"nope"})"));
    saveKey(page, QStringLiteral("sk-good"));
    EXPECT_EQ(alerts->alerts.last().text, QStringLiteral("See log file for details."));
    EXPECT_TRUE(secretToolLookup().isEmpty());

    // What the real API answers a request without a body: accepted.
    ai.setKeyCheckAnswer(FakeHttpResponse::json(400, R"({"error":{"message":"no body"}})"));
    saveKey(page, QStringLiteral("sk-good"));
    EXPECT_EQ(alerts->alerts.size(), 2);
    EXPECT_TRUE(page.property("sheet").toString().isEmpty());
    EXPECT_EQ(secretToolLookup(), QStringLiteral("sk-good"));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("ai_screenshot_filenames")));
    EXPECT_FALSE(
        UserDefaults::standard().boolForKey(QStringLiteral("ai_screenshot_filenames_skyvessel")));
    EXPECT_EQ(ai.keyChecks(), 3);
    EXPECT_TRUE(ai.problems().isEmpty()) << ai.problems().join(QLatin1Char('\n')).toStdString();
    QFile stored(UserDefaults::standard().filePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains("sk-good"));
}

TEST_F(ScreenshotsKeyCheck, SvtoolChecksAKeyFromADescriptor) {
    const ProcessRun refused =
        svtool({QStringLiteral("ai-key-check"), QStringLiteral("--key-fd"), QStringLiteral("0")},
               QProcessEnvironment::systemEnvironment(), "sk-wrong\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.text(), QStringLiteral("Incorrect API key provided."));
    EXPECT_FALSE(refused.err.contains("sk-wrong"));
    const ProcessRun accepted =
        svtool({QStringLiteral("ai-key-check"), QStringLiteral("--key-fd"), QStringLiteral("0")},
               QProcessEnvironment::systemEnvironment(), "sk-good\n");
    EXPECT_EQ(accepted.exitCode, 0);
    EXPECT_EQ(accepted.text(), QStringLiteral("accepted"));
}

} // namespace
} // namespace sv::test

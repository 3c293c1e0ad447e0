// The recording options' rules on the controller: incompatible options kept apart, the
// microphone check holding the start button and its label, the webcam preview's start after an
// area choice, and the pixelation help before the first pixelation window.
#include "platform/UserDefaults.h"
#include "recording/RecordingControlTexts.h"
#include "recording/VXScreenCapture.h"
#include "recording/VXScreenRecorder.h"
#include "support/RecordingAlerts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace sv;

namespace {

const QList<RecordingScreen> kScreens{
    {QStringLiteral("left"), QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 690), 1, 1},
    {QStringLiteral("right"), QRect(1280, 0, 1920, 1080), QRect(1280, 30, 1920, 1050), 2, 1}};

bool waitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A microphone whose opening waits until the test lets it answer. The checks hold it, so a
// check still running when a test ends finds it.
struct FakeMicrophone : std::enable_shared_from_this<FakeMicrophone> {
    std::mutex mutex;
    std::condition_variable released;
    bool go = true;
    std::atomic<bool> opens = true;
    int opened = 0;
    QString chosenFor; // the stored identifier of the last choice
    QString lastChoice() {
        std::lock_guard lock(mutex);
        return chosenFor;
    }

    RecordingMicrophone services() {
        RecordingMicrophone m;
        auto self = shared_from_this();
        m.choose = [self](const QString& stored) -> Result<RecordingMicrophone::Device> {
            std::lock_guard lock(self->mutex);
            self->chosenFor = stored;
            return RecordingMicrophone::Device{QStringLiteral("mic"), QStringLiteral("Desk Mic")};
        };
        m.open = [self](const QString&) -> Status {
            std::unique_lock lock(self->mutex);
            self->released.wait(lock, [&] { return self->go; });
            ++self->opened;
            if (self->opens)
                return {};
            return makeError(QStringLiteral("test"), 1, QStringLiteral("Connection refused"));
        };
        return m;
    }
    void hold() {
        std::lock_guard lock(mutex);
        go = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_all();
    }
    int openings() {
        std::lock_guard lock(mutex);
        return opened;
    }
};

struct Options {
    Options() {
        UserDefaults& d = UserDefaults::standard();
        d.setBool(kHasSeenScreenRecordingStopHelpKey, true);
        d.remove(kScreenRecordingDefaultsKey);
        d.remove(kScreenRecordingPixelationHelpKey);
        d.remove(kSelectedMicrophoneUniqueIdKey);
        AlertService::setShared(alerts);
        VXScreenCapture::Services services;
        services.screens = [] { return kScreens; };
        services.makeRecorder = [] {
            auto recorder = std::make_shared<VXScreenRecorder>();
            recorder->setContentSource([]() -> Result<ShareableContent> {
                ShareableContent content;
                content.displays = {{1, QStringLiteral("left"), QRect(0, 0, 1280, 720), 1},
                                    {2, QStringLiteral("right"), QRect(1280, 0, 1920, 1080), 1}};
                RecordingWindow clock;
                clock.id = 77;
                clock.title = QStringLiteral("xclock");
                clock.application = QStringLiteral("XClock");
                clock.frame = QRect(1400, 100, 200, 150);
                content.windows = {clock};
                return content;
            });
            return recorder;
        };
        services.hooks.startWebcamPreview = [this](QPoint p) { previews << p; };
        services.hooks.endWebcamPreview = [this] { ++previewEnds; };
        services.hooks.addPixelationWindow = [this](QRect screen) { pixelationScreens << screen; };
        services.microphone = microphone->services();
        controller = std::make_unique<VXScreenCapture>(services);
        controller->setWindowSize(QSize(360, 150));
        controller->initCapture();
    }
    ~Options() {
        microphone->release();
        // An answer still on its way must find the controller gone, not a dangling one.
        controller.reset();
        QCoreApplication::processEvents();
        AlertService::setShared(nullptr);
    }
    std::shared_ptr<test::RecordingAlerts> alerts = std::make_shared<test::RecordingAlerts>();
    std::shared_ptr<FakeMicrophone> microphone = std::make_shared<FakeMicrophone>();
    QList<QPoint> previews;
    int previewEnds = 0;
    QList<QRect> pixelationScreens;
    std::unique_ptr<VXScreenCapture> controller;
};

} // namespace

TEST(RecordingOptions, GifAndTheSoundAndWebcamOptionsExcludeEachOther) {
    Options o;
    VXScreenCapture& c = *o.controller;
    using Setter = void (VXScreenCapture::*)(bool);
    using Getter = bool (VXScreenCapture::*)() const;
    const struct {
        const char* name;
        Setter set;
        Getter get;
    } options[] = {{"microphone", &VXScreenCapture::setRecordMicrophone, &VXScreenCapture::recordMicrophone},
                   {"webcam", &VXScreenCapture::setRecordWebcam, &VXScreenCapture::recordWebcam},
                   {"system audio", &VXScreenCapture::setRecordAudio, &VXScreenCapture::recordAudio}};
    for (const auto& option : options) {
        SCOPED_TRACE(option.name);
        c.setConvertToGIF(true);
        (c.*option.set)(true);
        EXPECT_FALSE(c.convertToGIF());
        EXPECT_TRUE((c.*option.get)());
    }
    // GIF on switches all three off again, and ends the webcam preview.
    const int ends = o.previewEnds;
    c.setConvertToGIF(true);
    EXPECT_TRUE(c.convertToGIF());
    EXPECT_FALSE(c.recordMicrophone());
    EXPECT_FALSE(c.recordWebcam());
    EXPECT_FALSE(c.recordAudio());
    EXPECT_GT(o.previewEnds, ends);
    EXPECT_FALSE(c.microphoneLabelVisible());
    // Options that do not touch GIF leave it alone.
    c.setRecordClicks(true);
    c.setRecordHQ(true);
    EXPECT_TRUE(c.convertToGIF());
}

TEST(RecordingOptions, TheWebcamAndAChosenWindowExcludeEachOther) {
    Options o;
    VXScreenCapture& c = *o.controller;
    c.selectWindow(77);
    ASSERT_TRUE(c.windowChosen());
    c.setRecordWebcam(true);
    EXPECT_FALSE(c.windowChosen());
    EXPECT_EQ(c.selectedWindow(), 0u);
    c.selectWindow(77);
    EXPECT_TRUE(c.windowChosen());
    EXPECT_FALSE(c.recordWebcam());
}

TEST(RecordingOptions, TheWebcamPreviewStartsOnlyOnceAnAreaIsChosen) {
    Options o;
    VXScreenCapture& c = *o.controller;
    c.setRecordWebcam(true);
    EXPECT_TRUE(o.previews.isEmpty()); // no place for it yet
    c.chooseArea(1, QRectF(100, 100, 800, 600));
    ASSERT_EQ(o.previews.size(), 1);
    EXPECT_EQ(o.previews.last(), QPoint(1280 + 110, 110));
    EXPECT_EQ(c.webcamPreviewPoint(), QPoint(1390, 110));
    // Off ends it; on again starts it where the area is.
    const int ends = o.previewEnds;
    c.setRecordWebcam(false);
    EXPECT_GT(o.previewEnds, ends);
    c.setRecordWebcam(true);
    ASSERT_EQ(o.previews.size(), 2);
    EXPECT_EQ(o.previews.last(), QPoint(1390, 110));
    // The whole display: 10 in from the left, 70 below the top of the visible frame.
    c.chooseDisplay(1);
    EXPECT_EQ(o.previews.last(), QPoint(1290, 100));
}

TEST(RecordingOptions, TheMicrophoneCheckHoldsTheStartButtonAndNamesTheDevice) {
    Options o;
    VXScreenCapture& c = *o.controller;
    UserDefaults::standard().setString(kSelectedMicrophoneUniqueIdKey, QStringLiteral("usb.mic"));
    c.chooseArea(0, QRectF(100, 100, 400, 300));
    ASSERT_TRUE(c.toggleEnabled());
    EXPECT_FALSE(c.microphoneLabelVisible()); // the microphone is off: no check, no label

    o.microphone->hold();
    c.setRecordMicrophone(true);
    EXPECT_FALSE(c.toggleEnabled());
    ASSERT_TRUE(waitFor([&] { return c.microphoneLabelVisible(); }));
    EXPECT_EQ(c.microphoneLabel(), QStringLiteral("Desk Mic"));
    EXPECT_EQ(o.microphone->lastChoice(), QStringLiteral("usb.mic"));
    EXPECT_FALSE(c.toggleEnabled()); // still waiting for the opening
    o.microphone->release();
    ASSERT_TRUE(waitFor([&] { return c.toggleEnabled(); }));
    EXPECT_TRUE(c.recordMicrophone());
    EXPECT_TRUE(o.alerts->ids.isEmpty());

    // Switched off while a check waits: the button is free at once and the late answer does
    // nothing, even a failing one.
    o.microphone->hold();
    o.microphone->opens = false;
    c.chooseArea(0, QRectF(120, 120, 400, 300));
    EXPECT_FALSE(c.toggleEnabled());
    c.setRecordMicrophone(false);
    EXPECT_TRUE(c.toggleEnabled());
    EXPECT_FALSE(c.microphoneLabelVisible());
    const int before = o.microphone->openings();
    o.microphone->release();
    ASSERT_TRUE(waitFor([&] { return o.microphone->openings() > before; }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(o.alerts->ids.isEmpty());
    EXPECT_TRUE(c.toggleEnabled());
    EXPECT_FALSE(c.microphoneLabelVisible());
}

TEST(RecordingOptions, AMicrophoneThatCannotBeOpenedGoesOffWithTheAlert) {
    Options o;
    VXScreenCapture& c = *o.controller;
    c.chooseArea(0, QRectF(100, 100, 400, 300));
    o.microphone->opens = false;
    c.setRecordMicrophone(true);
    ASSERT_TRUE(waitFor([&] { return !o.alerts->ids.isEmpty(); }));
    EXPECT_EQ(o.alerts->ids, QStringList{QStringLiteral("recordingMicrophonePermission")});
    EXPECT_EQ(o.alerts->titles[0], QStringLiteral("Additional Permissions Required"));
    EXPECT_EQ(o.alerts->texts[0],
              recordingControlTexts::microphonePermissionText.arg(QStringLiteral("Connection refused")));
    EXPECT_EQ(o.alerts->buttons[0], QStringList{QStringLiteral("Close")});
    EXPECT_FALSE(c.recordMicrophone());
    EXPECT_FALSE(c.microphoneLabelVisible());
    EXPECT_TRUE(c.toggleEnabled());
    EXPECT_FALSE(c.selecting());
    EXPECT_EQ(c.state(), VXScreenCapture::State::Aborted);
}

TEST(RecordingOptions, ACameraFailureSwitchesTheWebcamOffWithTheAlert) {
    Options o;
    VXScreenCapture& c = *o.controller;
    c.chooseArea(0, QRectF(100, 100, 400, 300));
    c.setRecordWebcam(true);
    c.cameraFailed(makeError(QStringLiteral("test"), 1, recordingControlTexts::noCamera));
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.recordWebcam());
    EXPECT_FALSE(c.selecting());
    ASSERT_EQ(o.alerts->ids, QStringList{QStringLiteral("recordingCameraPermission")});
    EXPECT_EQ(o.alerts->texts[0], QStringLiteral("Please grant Skyvessel access to your Camera in "
                                                 "order to record your camera image.\n\nNo camera "
                                                 "is connected."));
}

TEST(RecordingOptions, TheFirstPixelatePressShowsOnlyTheHelp) {
    Options o;
    VXScreenCapture& c = *o.controller;
    QSignalSpy help(&c, &VXScreenCapture::pixelationHelpRequested);
    c.chooseArea(1, QRectF(100, 100, 800, 600));
    c.addPixelationWindow();
    EXPECT_EQ(help.count(), 1);
    EXPECT_TRUE(o.pixelationScreens.isEmpty());
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kScreenRecordingPixelationHelpKey));
    // The help's Continue, then the button again: a window each, on the area's screen.
    c.addPixelationWindow();
    c.addPixelationWindow();
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(o.pixelationScreens, (QList<QRect>{kScreens[1].geometry, kScreens[1].geometry}));
}

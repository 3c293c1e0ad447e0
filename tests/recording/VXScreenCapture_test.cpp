// The recording controller's rules without recording: preparation, presets, the selection keys
// with injected screens, the area and display choices, the window choice, Escape.
#include "platform/UserDefaults.h"
#include "recording/RecordingPlan.h"
#include "recording/VXScreenCapture.h"
#include "recording/VXScreenRecorder.h"
#include "support/RecordingAlerts.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;

namespace {

const QList<RecordingScreen> kTwoScreens{
    {QStringLiteral("left"), QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 690), 1, 1},
    {QStringLiteral("right"), QRect(1280, 0, 1920, 1080), QRect(1280, 30, 1920, 1050), 2, 1}};

struct Fixture {
    explicit Fixture(QList<RecordingScreen> screens = kTwoScreens, QPoint pointer = {1500, 500},
                     bool engineFails = false) {
        UserDefaults::standard().setBool(kHasSeenScreenRecordingStopHelpKey, true);
        VXScreenCapture::Services services;
        services.screens = [screens] { return screens; };
        services.pointer = [pointer] { return pointer; };
        services.makeRecorder = [engineFails] {
            auto recorder = std::make_shared<VXScreenRecorder>();
            if (engineFails)
                recorder->setEngineFactory(
                    [](qint64, qint64, const QString&, bool, bool, const QString&, int) {
                        return std::shared_ptr<VXScreenCaptureEngine>();
                    });
            recorder->setContentSource([]() -> Result<ShareableContent> {
                ShareableContent content;
                content.displays = {{1, QStringLiteral("left"), QRect(0, 0, 1280, 720), 1},
                                    {2, QStringLiteral("right"), QRect(1280, 0, 1920, 1080), 1}};
                RecordingWindow clock;
                clock.id = 77;
                clock.title = QStringLiteral("xclock");
                clock.application = QStringLiteral("XClock");
                clock.frame = QRect(1400, 100, 200, 150);
                RecordingWindow untitled;
                untitled.id = 78;
                untitled.application = QStringLiteral("Term");
                content.windows = {clock, untitled};
                return content;
            });
            return recorder;
        };
        controller = std::make_unique<VXScreenCapture>(services);
        controller->setWindowSize(QSize(360, 150));
    }
    std::unique_ptr<VXScreenCapture> controller;
};

} // namespace

TEST(VXScreenCapture, FirstRunShowsTheStopHelpAndPreparesNothingUntilContinue) {
    Fixture f;
    UserDefaults::standard().setBool(kHasSeenScreenRecordingStopHelpKey, false);
    QSignalSpy help(f.controller.get(), &VXScreenCapture::stopHelpRequested);
    QSignalSpy selection(f.controller.get(), &VXScreenCapture::selectionRequested);
    f.controller->initCapture();
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(f.controller->state(), VXScreenCapture::State::FirstRun);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kHasSeenScreenRecordingStopHelpKey));
    // Beside the help the window sits at its own place, the primary screen's top right.
    EXPECT_EQ(f.controller->windowPosition(), QPoint(1280 - 360 - 10, 5));
    f.controller->initCapture(); // the help's Continue
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(f.controller->state(), VXScreenCapture::State::Selecting);
    EXPECT_FALSE(f.controller->windowVisible());
}

TEST(VXScreenCapture, PresetsWithGifAndHiddenWindowRules) {
    struct Case {
        bool gif, hide;
        bool mic, keys, keysEnabled;
    };
    const Case cases[] = {{false, false, true, true, true},
                          {true, false, false, true, true},
                          {false, true, true, false, false}};
    for (const Case& c : cases) {
        UserDefaults::standard().setObject(kScreenRecordingDefaultsKey,
                                           QVariantMap{{QStringLiteral("gifImage"), int(c.gif)},
                                                       {QStringLiteral("microphoneAudio"), 1},
                                                       {QStringLiteral("webcamVideo"), 1},
                                                       {QStringLiteral("speakerAudio"), 1},
                                                       {QStringLiteral("keyboardKeys"), 1},
                                                       {QStringLiteral("hqVideo"), 1}});
        UserDefaults::standard().setBool(kHideFromScreenCaptureKey, c.hide);
        Fixture f;
        f.controller->initCapture();
        EXPECT_EQ(f.controller->recordMicrophone(), c.mic) << c.gif << c.hide;
        EXPECT_EQ(f.controller->recordWebcam(), c.mic);
        EXPECT_EQ(f.controller->recordAudio(), c.mic);
        EXPECT_TRUE(f.controller->recordHQ());
        EXPECT_EQ(f.controller->recordKeys(), c.keys);
        EXPECT_EQ(f.controller->keysEnabled(), c.keysEnabled);
        EXPECT_EQ(f.controller->keysToolTip().isEmpty(), !c.hide);
        // Saving with the GIF flag keeps everything but the GIF.
        f.controller->saveButtonPresets(true);
        const Dict saved = UserDefaults::standard().dictForKey(kScreenRecordingDefaultsKey);
        EXPECT_EQ(dict::getInt(saved, QStringLiteral("gifImage")), 0);
        EXPECT_EQ(dict::getInt(saved, QStringLiteral("hqVideo")), 1);
    }
    UserDefaults::standard().setBool(kHideFromScreenCaptureKey, false);
    UserDefaults::standard().setObject(kScreenRecordingDefaultsKey, QVariantMap());
}

TEST(VXScreenCapture, ReturnOpensTheChooserOnTwoScreensWithThePointersScreen) {
    Fixture f;
    QSignalSpy chooser(f.controller.get(), &VXScreenCapture::screenChooserRequested);
    f.controller->initCapture();
    EXPECT_TRUE(f.controller->selectionKey(Qt::Key_Return));
    ASSERT_EQ(chooser.count(), 1);
    EXPECT_EQ(chooser.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(f.controller->windowVisible());
    EXPECT_FALSE(f.controller->selecting());
    // Cancelled: the control window stays invisible; chosen: the display, at its top right.
    f.controller->screenChosen(-1);
    EXPECT_FALSE(f.controller->windowVisible());
    f.controller->screenChosen(1);
    EXPECT_TRUE(f.controller->windowVisible());
    EXPECT_EQ(f.controller->displayId(), 2u);
    EXPECT_TRUE(f.controller->cropRect().isNull());
    EXPECT_EQ(f.controller->windowPosition(), QPoint(1280 + 1920 - 360 - 10, 40));
    EXPECT_EQ(f.controller->state(), VXScreenCapture::State::Armed);
    // A window that grows after its place was worked out keeps its right edge on the screen.
    f.controller->setWindowSize(QSize(402, 160));
    EXPECT_EQ(f.controller->windowPosition(), QPoint(1280 + 1920 - 402 - 10, 40));

    // One screen: Return takes the whole display at once.
    Fixture one({kTwoScreens[0]});
    QSignalSpy none(one.controller.get(), &VXScreenCapture::screenChooserRequested);
    one.controller->initCapture();
    EXPECT_TRUE(one.controller->selectionKey(Qt::Key_Enter));
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(one.controller->windowVisible());
    EXPECT_EQ(one.controller->windowPosition(), QPoint(1280 - 370, 10));
    EXPECT_FALSE(one.controller->selectionKey(Qt::Key_A)); // not selecting any more
}

TEST(VXScreenCapture, AnAreaIsHandedOnInBottomLeftPointsAndPlacesTheWindowBelowIt) {
    Fixture f;
    f.controller->initCapture();
    f.controller->chooseArea(0, QRectF(100, 100, 400, 300));
    EXPECT_EQ(f.controller->cropRect(), QRectF(100, 720 - 400, 400, 300));
    EXPECT_EQ(f.controller->cropScreenSize(), QSizeF(1280, 720));
    EXPECT_EQ(f.controller->windowPosition(), QPoint(100, 410));
    EXPECT_EQ(f.controller->placementCandidate(), 1);
    EXPECT_EQ(f.controller->windowLevel(), 1021);
    EXPECT_TRUE(VXVisualiserSize::sharedInstance().smallVisualiser);
    EXPECT_TRUE(f.controller->selecting()); // the handles still resize it
    // A resize on the second screen: global coordinates for the window, the screen's own crop.
    f.controller->chooseArea(1, QRectF(100, 100, 800, 600));
    EXPECT_EQ(f.controller->cropRect(), QRectF(100, 1080 - 700, 800, 600));
    EXPECT_EQ(f.controller->windowPosition(), QPoint(1380, 710));
    EXPECT_FALSE(VXVisualiserSize::sharedInstance().smallVisualiser);
    EXPECT_EQ(f.controller->targetScreenName(), QStringLiteral("right"));
    // A drag of 10 points or less is the whole display.
    f.controller->chooseArea(0, QRectF(100, 100, 10, 300));
    EXPECT_TRUE(f.controller->cropRect().isNull());
    EXPECT_FALSE(f.controller->selecting());
}

TEST(VXScreenCapture, EscapeClosesAndAStartNeedsAVisibleWindow) {
    Fixture f;
    QSignalSpy closed(f.controller.get(), &VXScreenCapture::cancelAndCloseRequested);
    f.controller->initCapture();
    f.controller->startRecording(); // nothing chosen yet
    EXPECT_EQ(f.controller->state(), VXScreenCapture::State::Selecting);
    EXPECT_TRUE(f.controller->selectionKey(Qt::Key_Escape));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(f.controller->state(), VXScreenCapture::State::Closed);
    EXPECT_FALSE(f.controller->isRecording());
}

TEST(VXScreenCapture, SpaceOffersTheWindowsMenuAndAChoiceToggles) {
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    Fixture f;
    QSignalSpy menu(f.controller.get(), &VXScreenCapture::windowsMenuRequested);
    f.controller->initCapture();
    EXPECT_TRUE(f.controller->selectionKey(Qt::Key_Space));
    EXPECT_EQ(menu.count(), 1);
    QList<WindowMenuEntry> entries = f.controller->windowsMenu();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].title, QStringLiteral("XClock - xclock"));
    f.controller->toggleShowAllApps();
    EXPECT_EQ(f.controller->windowsMenu().size(), 2);

    f.controller->selectWindow(77);
    EXPECT_TRUE(f.controller->windowChosen());
    EXPECT_TRUE(f.controller->windowsMenu()[1].checked);
    // The window lies on the right screen: the control window goes to its top right.
    EXPECT_EQ(f.controller->windowPosition(), QPoint(1280 + 1920 - 370, 40));
    f.controller->selectWindow(77);
    EXPECT_FALSE(f.controller->windowChosen());
    EXPECT_TRUE(alerts->ids.isEmpty());
    AlertService::setShared(nullptr);
}

TEST(VXScreenCapture, ASecondStartWhileStartingIsIgnoredAndAFailedStartResets) {
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    Fixture f(kTwoScreens, {}, true);
    QSignalSpy gate(f.controller.get(), &VXScreenCapture::gateChanged);
    QSignalSpy failed(f.controller.get(), &VXScreenCapture::startFailed);
    f.controller->initCapture();
    f.controller->chooseArea(0, QRectF(100, 100, 400, 300));
    f.controller->startRecording();
    EXPECT_TRUE(f.controller->isStarting());
    EXPECT_FALSE(f.controller->optionsEnabled());
    EXPECT_EQ(f.controller->toggleTitle(), QStringLiteral(" Starting…"));
    const QString first = f.controller->recordingUrl();
    f.controller->startRecording(); // the shortcut again, during "starting"
    EXPECT_EQ(gate.count(), 1);
    EXPECT_EQ(f.controller->recordingUrl(), first);

    ASSERT_TRUE(failed.wait(5000));
    EXPECT_FALSE(f.controller->isStarting());
    EXPECT_FALSE(f.controller->isRecording());
    EXPECT_TRUE(f.controller->optionsEnabled());
    EXPECT_EQ(f.controller->toggleTitle(), QStringLiteral(" Start Recording"));
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts->titles.size(), 1);
    EXPECT_EQ(alerts->titles[0], captureEngineInitError().message);
    AlertService::setShared(nullptr);
}

// The recording options' windows on a display, hooked up as the application does: the webcam
// preview of a camera of the test's own placed inside the chosen area (as the X server has it)
// and mirrored on screen; without a camera the alert and the webcam off; the pixelate button's
// help first, then one pixelation window.
#include "platform/UserDefaults.h"
#include "recording/RecordingPixelateModel.h"
#include "recording/RecordingWindowModels.h"
#include "recording/VXScreenCapture.h"
#include "recording/VXScreenRecorder.h"
#include "recording/ui/RecordingOptionWindows.h"
#include "recording/ui/RecordingPixelateWindow.h"
#include "recording/ui/ScreenRecordingWindow.h"
#include "recording/ui/WebcamPreviewWindow.h"
#include "support/RecordingAlerts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// Left half red, right half blue, in the preview's own shape.
QImage halves() {
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < 32 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// A camera that sends the same picture ten times a second.
QObject* testFeed(const QString&, QObject* parent, std::function<void(const QImage&)> frame,
                  std::function<void(const Error&)>) {
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, timer, [frame] { frame(halves()); });
    timer->start(100);
    return timer;
}

template <typename W> QList<W*> visibleWindows() {
    QList<W*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(w); window && window->isVisible())
            out << window;
    return out;
}

struct Session {
    explicit Session(RecordingOptionDevices devices, RecordingMicrophone microphone = {}) {
        UserDefaults::standard().setBool(kHasSeenScreenRecordingStopHelpKey, true);
        AlertService::setShared(alerts);
        VXScreenCapture::Services services;
        services.screens = [] { return ScreenRecordingWindow::currentScreens(); };
        services.makeRecorder = [] {
            auto recorder = std::make_shared<VXScreenRecorder>();
            recorder->setContentSource([]() -> Result<ShareableContent> { return ShareableContent{}; });
            return recorder;
        };
        auto self = std::make_shared<QPointer<VXScreenCapture>>();
        recordingoptions::install(services, self, std::move(devices));
        if (microphone.choose)
            services.microphone = std::move(microphone);
        controller = new VXScreenCapture(services);
        *self = controller;
        window = new ScreenRecordingWindow(controller);
        window->show();
        EXPECT_TRUE(test::waitUntil([&] { return controller->selecting(); }));
    }
    ~Session() {
        window->close();
        delete window;
        QApplication::processEvents();
        AlertService::setShared(nullptr);
    }
    std::shared_ptr<test::RecordingAlerts> alerts = std::make_shared<test::RecordingAlerts>();
    VXScreenCapture* controller = nullptr;
    ScreenRecordingWindow* window = nullptr;
};

// The window's place and size as the X server reports them.
QRect serverGeometry(QWidget* window) {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    if (!xwininfo.waitForFinished(30000))
        return {};
    const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    const auto number = [&out](const char* label) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        return re.match(out).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
}

} // namespace

TEST(RecordingOptionWindows, TheWebcamPreviewSitsInsideTheAreaAndIsMirrored) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (scripts/test provides one)";
    UserDefaults::standard().setBool(kMirrorWebcamVideoKey, true);
    RecordingOptionDevices devices;
    devices.cameras = [] {
        return CaptureDeviceList{{{QStringLiteral("test:camera"), QStringLiteral("Test camera")}},
                                 QStringLiteral("test:camera")};
    };
    devices.openFeed = testFeed;
    Session s(devices);
    s.controller->chooseArea(0, QRectF(100, 100, 500, 400));
    s.controller->setRecordWebcam(true);
    QList<WebcamPreviewWindow*> previews;
    ASSERT_TRUE(test::waitUntil([&] {
        previews = visibleWindows<WebcamPreviewWindow>();
        return previews.size() == 1 && !previews[0]->model()->spinning();
    }));
    WebcamPreviewWindow* preview = previews[0];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_TRUE(test::waitUntil([&] {
        return serverGeometry(preview) == QRect(origin + QPoint(110, 110), QSize(320, 240));
    })) << "at " << serverGeometry(preview).x() << "," << serverGeometry(preview).y();

    // On screen the camera's left half is on the right.
    QColor left, right;
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, origin.x() + 110, origin.y() + 110, 320, 240)
                                .toImage();
        left = shot.pixelColor(40, 120);
        right = shot.pixelColor(280, 120);
        return left.blue() > 200 && left.red() < 60 && right.red() > 200 && right.blue() < 60;
    })) << "left " << left.name().toStdString() << " right " << right.name().toStdString();
    EXPECT_TRUE(s.alerts->ids.isEmpty());

    // Switched off: the preview goes.
    s.controller->setRecordWebcam(false);
    EXPECT_TRUE(test::waitUntil([] { return visibleWindows<WebcamPreviewWindow>().isEmpty(); }));
    UserDefaults::standard().remove(kMirrorWebcamVideoKey);
}

TEST(RecordingOptionWindows, WithoutACameraTheWebcamGoesOffWithTheAlert) {
    RecordingOptionDevices devices;
    devices.cameras = [] { return CaptureDeviceList{}; };
    Session s(devices);
    s.controller->chooseArea(0, QRectF(100, 100, 500, 400));
    s.controller->setRecordWebcam(true);
    ASSERT_TRUE(test::waitUntil([&] { return !s.alerts->ids.isEmpty(); }));
    EXPECT_EQ(s.alerts->ids, QStringList{QStringLiteral("recordingCameraPermission")});
    EXPECT_TRUE(s.alerts->texts[0].endsWith(QStringLiteral("No camera is connected.")));
    EXPECT_FALSE(s.controller->recordWebcam());
    EXPECT_TRUE(test::waitUntil([] { return visibleWindows<WebcamPreviewWindow>().isEmpty(); }));
}

TEST(RecordingOptionWindows, ThePixelateButtonShowsTheHelpFirstAndItsContinueOneWindow) {
    UserDefaults::standard().remove(kScreenRecordingPixelationHelpKey);
    Session s({});
    s.controller->chooseArea(0, QRectF(100, 100, 500, 400));
    auto* pixelate = s.window->findChild<QPushButton*>(QStringLiteral("recordPixelate"));
    ASSERT_NE(pixelate, nullptr);
    EXPECT_EQ(pixelate->toolTip(), QStringLiteral("Add pixelation overlay to screen"));
    pixelate->click();
    QWidget* help = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("pixelation-help") && w->isVisible())
                help = w;
        return help != nullptr;
    }));
    EXPECT_TRUE(visibleWindows<RecordingPixelateWindow>().isEmpty());

    auto* go = help->findChild<QPushButton*>(QStringLiteral("continue"));
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->isDefault());
    go->click();
    QList<RecordingPixelateWindow*> windows;
    ASSERT_TRUE(test::waitUntil([&] {
        windows = visibleWindows<RecordingPixelateWindow>();
        return windows.size() == 1;
    }));
    EXPECT_TRUE(test::waitUntil([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("pixelation-help") && w->isVisible())
                return false;
        return true;
    }));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    RecordingPixelateModel* model = windows[0]->model();
    EXPECT_EQ(model->frame(), QRect(screen.x() + (screen.width() - 400) / 2,
                                    screen.y() + (screen.height() - 300) / 2, 400, 300));
    EXPECT_EQ(model->tier(), int(PixelationTier::Med));

    // Pressed again: another window straight away.
    pixelate->click();
    EXPECT_TRUE(test::waitUntil([] { return visibleWindows<RecordingPixelateWindow>().size() == 2; }));
    // Closing the recording window closes them all.
    s.window->close();
    EXPECT_TRUE(test::waitUntil([] { return visibleWindows<RecordingPixelateWindow>().isEmpty(); }));
}

TEST(RecordingOptionWindows, TheMicrophoneLabelNamesTheDeviceWhileTheMicrophoneIsOn) {
    RecordingMicrophone microphone;
    microphone.choose = [](const QString&) -> Result<RecordingMicrophone::Device> {
        return RecordingMicrophone::Device{QStringLiteral("desk"), QStringLiteral("Desk Microphone")};
    };
    microphone.open = [](const QString&) { return Status(); };
    Session s({}, microphone);
    s.controller->chooseArea(0, QRectF(100, 100, 500, 400));
    auto* label = s.window->findChild<QLabel*>(QStringLiteral("micInputDevice"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isHidden());
    const QSize before = s.window->size();
    s.controller->setRecordMicrophone(true);
    ASSERT_TRUE(test::waitUntil([&] { return label->isVisible() && s.controller->toggleEnabled(); }));
    EXPECT_EQ(label->text(), QStringLiteral("Desk Microphone"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("Desk Microphone"));
    EXPECT_EQ(s.window->size(), before); // its line was kept
    s.controller->setRecordMicrophone(false);
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(label->text().isEmpty());
}

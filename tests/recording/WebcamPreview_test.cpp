// The webcam preview with cameras and feeds of the test's own: one window at a time, the spinner
// until the first picture, the stored camera else the default, the mirrored picture, and the
// failures that end the preview.
#include "platform/UserDefaults.h"
#include "recording/RecordingControlTexts.h"
#include "recording/RecordingWindowModels.h"
#include "recording/VXScreenCapture.h"
#include "recording/WebcamPreview.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;

namespace {

bool waitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Left half red, right half blue.
QImage halves() {
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < 32 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

struct Cameras {
    CaptureDeviceList list;
    QStringList opened;
    QList<QPointer<QObject>> feeds;
    std::function<void(const QImage&)> frame;
    std::function<void(const Error&)> failed;
    QList<WebcamPreviewModel*> windows;

    WebcamPreview::Services services() {
        WebcamPreview::Services s;
        s.cameras = [this] { return list; };
        s.openFeed = [this](const QString& id, QObject* parent, auto onFrame, auto onFailure) {
            opened << id;
            frame = std::move(onFrame);
            failed = std::move(onFailure);
            auto* feed = new QObject(parent);
            feeds << feed;
            return feed;
        };
        s.openWindow = [this](WebcamPreviewModel* model) { windows << model; };
        return s;
    }
};

} // namespace

TEST(WebcamPreview, OneWindowAtATimeWithTheCamerasPicturesMirroredWhenAsked) {
    UserDefaults::standard().setBool(kMirrorWebcamVideoKey, true);
    UserDefaults::standard().remove(kSelectedWebcamUniqueIdKey);
    Cameras cameras;
    cameras.list = {{{QStringLiteral("/dev/video0"), QStringLiteral("Cam")}}, QStringLiteral("/dev/video0")};
    WebcamPreview preview(cameras.services());
    preview.start(QPoint(110, 110));
    ASSERT_EQ(cameras.windows.size(), 1);
    WebcamPreviewModel* window = preview.window();
    ASSERT_EQ(window, cameras.windows[0]);
    EXPECT_EQ(window->position(), QPoint(110, 110));
    EXPECT_EQ(window->initialSize(), QSize(320, 240));
    EXPECT_TRUE(window->spinning());
    ASSERT_TRUE(waitFor([&] { return !cameras.opened.isEmpty(); }));
    EXPECT_EQ(cameras.opened, QStringList{QStringLiteral("/dev/video0")});

    cameras.frame(halves());
    EXPECT_FALSE(window->spinning());
    EXPECT_EQ(window->frame().pixel(0, 0), qRgb(0, 0, 255)); // mirrored: blue on the left
    EXPECT_EQ(window->frame().pixel(63, 0), qRgb(255, 0, 0));

    // While it shows, a second area choice keeps it where it is.
    window->setShown(true);
    preview.start(QPoint(500, 500));
    EXPECT_EQ(preview.window(), window);
    EXPECT_EQ(window->position(), QPoint(110, 110));
    EXPECT_EQ(cameras.windows.size(), 1);

    // Ended: the feed and the window go; the next start opens new ones, unmirrored now.
    QSignalSpy closed(window, &WindowModel::closeRequested);
    preview.end();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(cameras.feeds[0].isNull());
    EXPECT_EQ(preview.window(), nullptr);
    UserDefaults::standard().setBool(kMirrorWebcamVideoKey, false);
    preview.start(QPoint(10, 70));
    ASSERT_TRUE(waitFor([&] { return cameras.opened.size() == 2; }));
    cameras.frame(halves());
    EXPECT_EQ(preview.window()->frame().pixel(0, 0), qRgb(255, 0, 0));
    UserDefaults::standard().remove(kMirrorWebcamVideoKey);
}

TEST(WebcamPreview, TheStoredCameraWhenConnectedElseTheDefault) {
    const CaptureDeviceList list{{{QStringLiteral("/dev/video0"), QStringLiteral("A")},
                                  {QStringLiteral("/dev/video2"), QStringLiteral("B")}},
                                 QStringLiteral("/dev/video0")};
    EXPECT_EQ(WebcamPreview::chooseCamera(list, QStringLiteral("/dev/video2")), QStringLiteral("/dev/video2"));
    EXPECT_EQ(WebcamPreview::chooseCamera(list, QStringLiteral("/dev/video9")), QStringLiteral("/dev/video0"));
    EXPECT_EQ(WebcamPreview::chooseCamera(list, QString()), QStringLiteral("/dev/video0"));
    EXPECT_EQ(WebcamPreview::chooseCamera({list.devices, QString()}, QString()), QStringLiteral("/dev/video0"));
    EXPECT_EQ(WebcamPreview::chooseCamera({}, QStringLiteral("/dev/video2")), QString());
}

TEST(WebcamPreview, NoCameraOrAFailingOneEndsThePreviewAndSaysWhy) {
    Cameras cameras; // none connected
    WebcamPreview preview(cameras.services());
    QSignalSpy failed(&preview, &WebcamPreview::failed);
    preview.start(QPoint(110, 110));
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed[0][0].value<Error>().message, recordingControlTexts::noCamera);
    EXPECT_EQ(preview.window(), nullptr);
    EXPECT_TRUE(cameras.opened.isEmpty());

    cameras.list = {{{QStringLiteral("/dev/video0"), QStringLiteral("Cam")}}, QStringLiteral("/dev/video0")};
    preview.start(QPoint(110, 110));
    ASSERT_TRUE(waitFor([&] { return cameras.opened.size() == 1; }));
    cameras.failed(makeError(QStringLiteral("test"), 1, QStringLiteral("Device busy")));
    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(failed[1][0].value<Error>().message, QStringLiteral("Device busy"));
    EXPECT_EQ(preview.window(), nullptr);
    // The failing feed goes once its call has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cameras.feeds[0].isNull());

    // Ended before the camera was looked up: nothing is opened and nothing fails.
    preview.start(QPoint(110, 110));
    preview.end();
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(cameras.opened.size(), 1);
    EXPECT_EQ(failed.count(), 2);
}

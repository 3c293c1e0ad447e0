// The webcam module: a camera's pictures through Qt Multimedia.
#include "platform/ModuleHost.h"
#include "recording/ui/WebcamFeedModule.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

namespace sv {

namespace {

// As the video module: the FFmpeg backend comes with Qt Multimedia, GStreamer needs plugins a
// desktop may lack. Chosen before the first multimedia object exists.
void chooseBackend() {
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    Q_UNUSED(chosen);
}

class Feed final : public QObject {
public:
    Feed(const QString& deviceId, QObject* parent, std::function<void(const QImage&)> frame,
         std::function<void(const QString&)> failed)
        : QObject(parent)
        , m_failed(std::move(failed)) {
        chooseBackend();
        QCameraDevice device;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            if (QString::fromUtf8(d.id()) == deviceId)
                device = d;
        if (device.isNull())
            device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            QTimer::singleShot(0, this, [this] { fail(QString()); });
            return;
        }
        m_camera = new QCamera(device, this);
        m_sink = new QVideoSink(this);
        m_session.setCamera(m_camera);
        m_session.setVideoSink(m_sink);
        connect(m_sink, &QVideoSink::videoFrameChanged, this,
                [frame = std::move(frame)](const QVideoFrame& f) {
                    if (f.isValid())
                        frame(f.toImage());
                });
        connect(m_camera, &QCamera::errorOccurred, this,
                [this](QCamera::Error, const QString& reason) { fail(reason); });
        m_camera->start();
    }
    ~Feed() override {
        if (m_camera)
            m_camera->stop();
    }

private:
    void fail(const QString& reason) {
        if (!m_failed)
            return;
        auto failed = std::move(m_failed);
        m_failed = nullptr;
        failed(reason);
    }

    QMediaCaptureSession m_session;
    QCamera* m_camera = nullptr;
    QVideoSink* m_sink = nullptr;
    std::function<void(const QString&)> m_failed;
};

QObject* open(const QString& deviceId, QObject* parent, std::function<void(const QImage&)> frame,
              std::function<void(const QString&)> failed) {
    return new Feed(deviceId, parent, std::move(frame), std::move(failed));
}

const WebcamFeedModule kTable{&open};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv

#pragma once

// The live webcam preview of a recording: at most one preview window and one camera feed at a
// time. A start while the window shows does nothing; otherwise the window opens at once with its
// spinner, the camera (the stored one when it is still connected, else the first) is looked up
// on a global queue and its feed then drawn into the window, mirrored when the settings say so.
// A camera that cannot be found or opened ends the preview and is reported. Main thread.

#include "platform/CaptureDeviceList.h"
#include "platform/Error.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

namespace sv {

class WebcamPreviewModel;

// The domain of a camera that cannot be found (code 3) or whose feed failed (code 4).
inline const QString kCameraErrorDomain = QStringLiteral("net.lumeno.Skyvessel.Camera");

class WebcamPreview : public QObject {
    Q_OBJECT
public:
    // A camera's feed: each picture handed to `frame`, a failure (once) to `failed`, both on the
    // main thread; the object returned (a child of `parent`) stops the camera when it goes.
    using OpenFeed = std::function<QObject*(const QString& deviceId, QObject* parent,
                                            std::function<void(const QImage&)> frame,
                                            std::function<void(const Error&)> failed)>;
    struct Services {
        // The cameras connected now (blocks briefly: runs on a global queue).
        std::function<CaptureDeviceList()> cameras;
        OpenFeed openFeed;
        // Shows the window of a new model (the window may take it as its child).
        std::function<void(WebcamPreviewModel*)> openWindow;
    };
    explicit WebcamPreview(Services services, QObject* parent = nullptr);
    ~WebcamPreview() override;

    // startWebCamPreviewAtPosition: the window's top-left in global points.
    void start(const QPoint& position);
    // endWebcamPreview.
    void end();
    // The preview's window model while there is one.
    WebcamPreviewModel* window() const { return m_model; }
    bool feeding() const { return m_feed; }

    // The camera a preview uses: the stored one when it is connected, else the default.
    static QString chooseCamera(const CaptureDeviceList& cameras, const QString& storedId);

Q_SIGNALS:
    void failed(const sv::Error& error);

private:
    void fail(const Error& error);

    Services m_services;
    QPointer<WebcamPreviewModel> m_model;
    QPointer<QObject> m_feed;
    quint64 m_generation = 0; // bumps with each start and end, so an older answer does nothing
};

} // namespace sv

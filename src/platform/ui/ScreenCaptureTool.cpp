#include "platform/ui/ScreenCaptureTool.h"

#include "platform/ScreenCaptureRequest.h"
#include "platform/ScreenCaptureTexts.h"
#include "platform/ScreenPng.h"
#include "platform/ScreenshotPortal.h"
#include "platform/X11ScreenGrab.h"
#include "platform/ui/CaptureOverlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace sv {

namespace {

void say(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
    std::fflush(stream);
}

// The Qt screen showing a monitor, for its scale.
QScreen* qtScreenFor(const x11::Monitor& monitor) {
    for (QScreen* s : QGuiApplication::screens())
        if (!monitor.name.isEmpty() && s->name() == monitor.name)
            return s;
    return QGuiApplication::primaryScreen();
}

x11::Monitor monitorAt(const QList<x11::Monitor>& monitors, const QPoint& point) {
    for (const x11::Monitor& m : monitors)
        if (m.geometry.contains(point))
            return m;
    return monitors.isEmpty() ? x11::Monitor{} : monitors.first();
}

bool writeImage(const QImage& image, const ScreenCaptureRequest& request) {
    QSaveFile file(request.path);
    if (!file.open(QIODevice::WriteOnly)) {
        say(stderr, capturetexts::cannotWrite(request.path, file.errorString()));
        return false;
    }
    if (!request.isJpeg()) {
        // PNG through our own writer: one row filter and zlib's level 2. A screen compresses to a
        // file of about the size the other X11 screenshot tools write, in less time; the
        // post-processing re-encodes anyway where it changes the image.
        const Status written = writeScreenPng(image, file);
        if (!written || !file.commit()) {
            say(stderr, capturetexts::cannotWrite(request.path, written ? file.errorString()
                                                                        : written.error().message));
            return false;
        }
        return true;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(95);
    if (!writer.write(image) || !file.commit()) {
        say(stderr, capturetexts::cannotWrite(request.path, writer.errorString()));
        return false;
    }
    return true;
}

int finish(const QImage& image, const ScreenCaptureRequest& request, const QString& screenName,
           double scale) {
    if (!writeImage(image, request))
        return 3;
    say(stdout, capturetexts::screenLine(screenName, scale));
    return 0;
}

int captureX11(const ScreenCaptureRequest& request) {
    auto* x11app = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11app ? x11app->connection() : nullptr;
    if (!connection) {
        say(stderr, capturetexts::noDisplay());
        return 3;
    }
    const QList<x11::Monitor> monitors = x11::monitors(connection);
    if (!request.interactive) {
        // The whole screen under the pointer, grabbed alone and written straight from the
        // server's pixels.
        const x11::Monitor monitor = monitorAt(monitors, x11::pointer(connection));
        auto shot = x11::grab(connection, monitor.geometry);
        if (!shot) {
            say(stderr, capturetexts::error(shot.error().message));
            return 3;
        }
        QScreen* screen = qtScreenFor(monitor);
        return finish(*shot, request, monitor.name, screen ? screen->devicePixelRatio() : 1.0);
    }
    auto frame = x11::grabRoot(connection);
    if (!frame) {
        say(stderr, capturetexts::error(frame.error().message));
        return 3;
    }
    const QList<QRect> windows =
        request.windowMode ? x11::windowFramesTopFirst(connection) : QList<QRect>{};
    CaptureOverlay overlay(*frame, request.windowMode, windows);
    overlay.setAttribute(Qt::WA_NativeWindow);
    x11::setWindowClass(connection, static_cast<quint32>(overlay.winId()), "skyvessel-capture",
                        "skyvessel-capture");
    int status = 1;
    QObject::connect(&overlay, &CaptureOverlay::cancelled, &overlay,
                     [] { QCoreApplication::exit(1); });
    QObject::connect(&overlay, &CaptureOverlay::selected, &overlay, [&](const QRect& pixels) {
        overlay.hide();
        const x11::Monitor monitor = monitorAt(monitors, pixels.center());
        QScreen* screen = qtScreenFor(monitor);
        status = finish(frame->copy(pixels), request, monitor.name,
                        screen ? screen->devicePixelRatio() : 1.0);
        QCoreApplication::exit(status);
    });
    overlay.start();
    const int rc = QCoreApplication::exec();
    return rc == 0 ? status : rc;
}

int capturePortal(const ScreenCaptureRequest& request) {
    auto taken = ScreenshotPortal::capture(request.interactive);
    if (!taken) {
        if (taken.error().code == ScreenshotPortal::kCancelled)
            return 1;
        say(stderr, capturetexts::error(taken.error().message));
        return 3;
    }
    QImage image(*taken);
    if (image.isNull()) {
        say(stderr, capturetexts::portalUnreadable());
        return 3;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const int rc = finish(image, request, screen ? screen->name() : QString(),
                          screen ? screen->devicePixelRatio() : 1.0);
    ScreenshotPortal::removeHandedOverFile(*taken);
    return rc;
}

} // namespace

int runScreenCaptureTool(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    auto request = ScreenCaptureRequest::parse(arguments);
    if (!request) {
        say(stderr, capturetexts::error(request.error().message));
        return 2;
    }
    if (request->delaySeconds > 0)
        QThread::sleep(static_cast<unsigned long>(request->delaySeconds));
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (wayland) {
        // The portal speaks D-Bus only: no window of our own is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        return capturePortal(*request);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        say(stderr, capturetexts::noDisplay());
        return 3;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    if (!request->interactive) {
        // Nothing is shown: no widgets, so no style and no font set-up. The file is written
        // and the screen line printed when the capture returns; Qt's teardown would only load
        // the font configuration to release it, so the process ends without it.
        QGuiApplication app(qtArgc, argv);
        const int rc = captureX11(*request);
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    QApplication app(qtArgc, argv);
    return captureX11(*request);
}

} // namespace sv

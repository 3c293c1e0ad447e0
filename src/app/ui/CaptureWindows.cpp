#include "app/ui/CaptureWindows.h"

#include "app/AppCaptureRouting.h"
#include "app/ScreenshotOperations.h"
#include "app/VXAppDelegate.h"
#include "capture/AnnotationLaunch.h"
#include "capture/FloatingCaptures.h"
#include "capture/VideoEditorOpener.h"
#include "capture/ui/FloatingCaptureWindow.h"
#include "capture/ui/StandInAnnotationEditor.h"
#include "app/ui/AnnotationEditorWindows.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "recording/ui/VideoEditorWindow.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace sv::capturewindows {

namespace {

QList<FloatingScreen> screens() {
    QList<FloatingScreen> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        out << FloatingScreen{primary->name(), primary->geometry()};
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            out << FloatingScreen{s->name(), s->geometry()};
    return out;
}

void uploadFromWindow(const QString& path, FloatingCaptureType type, const QString& filename,
                      bool ignore) {
    const QString target = FloatingCaptures::renameForUpload(path, filename);
    auto upload = VXSSHUpload::create();
    if (type == FloatingCaptureType::screenshot)
        upload->setScreenshot(true);
    else
        upload->setRecording(true);
    if (target != path || QFileInfo(path).fileName() != filename || ignore)
        upload->setIgnoreFilenamePreference(true);
    upload->upload(target);
}

} // namespace

QWidget* videoEditorWindow(const QString& path, bool compression, bool ownsFile) {
    SV_LOG_INFO(QStringLiteral("Asking to open %1 in video editor…").arg(path));
    VideoEditorViewModel::Services services;
    services.filePanel = FilePanel::shared();
    services.upload = [](std::optional<ConversionRange> range, const QString& movie,
                         bool withCompression) {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->uploadWithTrim(range, movie, withCompression, true, QString());
    };
    return VideoEditorWindow::create(path, compression, ownsFile, std::move(services));
}

void install(const QString& program, VXAppDelegate& delegate) {
    AnnotationLaunch::setEditors(std::make_shared<AnnotationEditorWindows>());
    AnnotationLaunch::setUploader(
        [](const QString& path) { AppCaptureRouting::uploadScreenshot(path, true); });

    auto* floating = new FloatingCaptures(nullptr, screens, &delegate);
    floating->setWindowFactory(
        [floating](const FloatingCaptures::Request& request) -> std::unique_ptr<FloatingWindow> {
            auto window = std::make_unique<FloatingCaptureWindow>(
                request, UserDefaults::standard().boolForKey(
                             QStringLiteral("largeFloatingScreenshotWindow")));
            FloatingCaptureWindow* raw = window.get();
            FloatingCaptureViewModel& model = window->model();
            QObject::connect(
                &model, &FloatingCaptureViewModel::dismissed, floating,
                [floating, raw](FloatingCaptureViewModel::Dismissal) { floating->dismiss(raw); });
            QObject::connect(&model, &FloatingCaptureViewModel::uploadRequested, floating,
                             uploadFromWindow);
            QObject::connect(&model, &FloatingCaptureViewModel::annotateRequested, floating,
                             [](const QString& path) {
                                 AnnotationLaunch::actuallyAnnotateWith(path, QImage(path));
                             });
            QObject::connect(&model, &FloatingCaptureViewModel::videoEditorRequested, floating,
                             [](const QString& path) { videoeditor::open(path, false); });
            return window;
        });
    delegate.setFloatingCaptureRestore([floating] { floating->restore(); });
    delegate.setFloatingCaptureOpener([floating](const QString& path, FloatingCaptureType type,
                                                 bool addToCaptures, const QString& filename,
                                                 const QString& screen) {
        floating->open({path, type, filename, screen}, addToCaptures);
    });
    videoeditor::setOpener([](const QString& path, bool compression, bool ownsFile) {
        if (QWidget* window = videoEditorWindow(path, compression, ownsFile)) {
            window->show();
            window->raise();
            window->activateWindow();
        }
    });

    AppCaptureRouting::Hooks hooks;
    hooks.openEditor = [](const QString& path, const QImage& image, bool pretty) {
        AnnotationLaunch::skyvesselAnnotationWith(path, image, false, pretty);
    };
    hooks.annotate = [](const QString& path, const QImage& image) {
        AnnotationLaunch::actuallyAnnotateWith(path, image);
    };
    hooks.openFloating = [floating](const QString& path, const QString& overrideName) {
        floating->open({path, FloatingCaptureType::screenshot, overrideName, {}});
    };
    ScreenshotOperations::install(program, std::make_shared<AppCaptureRouting>(std::move(hooks)));
}

} // namespace sv::capturewindows

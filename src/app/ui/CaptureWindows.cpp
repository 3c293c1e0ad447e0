#include "app/ui/CaptureWindows.h"

#include "annotation/model/legacy/LegacyAnnotationTexts.h"
#include "annotation/model/legacy/ui/VXScreenshotAnnotationWindowController.h"
#include "app/AppCaptureRouting.h"
#include "app/ScreenshotOperations.h"
#include "app/VXAppDelegate.h"
#include "app/ui/AnnotationEditorWindows.h"
#include "capture/AnnotationLaunch.h"
#include "capture/FloatingCaptures.h"
#include "capture/VideoEditorOpener.h"
#include "capture/ui/FloatingCaptureWindow.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/ui/TitleStatusItem.h"
#include "recording/ui/VideoEditorWindow.h"
#include "store/services/ImageDpiEncoding.h"
#include "upload/VXSSHUpload.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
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

// The older annotation window, which uploads its rendering as a file of its own.
VXScreenshotAnnotationWindowController* openLegacyAnnotation(const QImage& image,
                                                             const QString& path) {
    LegacyAnnotationViewModel::Services services;
    services.filePanel = FilePanel::shared();
    services.upload = [](const QString& file, const QImage& rendered) {
        return AnnotationLaunch::uploadRendered(file, rendered, mainScreenDpi());
    };
    return VXScreenshotAnnotationWindowController::open(image, path, std::move(services));
}

} // namespace

QWidget* legacyAnnotationWindow(const QString& path) {
    const QImage image(path);
    if (image.isNull()) {
        SV_LOG_WARNING(QStringLiteral("The picture %1 cannot be read").arg(path));
        return nullptr;
    }
    return openLegacyAnnotation(image, path);
}

QWidget* legacyAnnotationSampleWindow() {
    namespace texts = legacyannotationtexts;
    QImage sample(800, 500, QImage::Format_ARGB32_Premultiplied);
    sample.fill(QColor(0xf4, 0xf6, 0xf8));
    QPainter p(&sample);
    p.fillRect(QRect(0, 0, 800, 48), QColor(0x2d, 0x5b, 0x9a));
    p.setPen(QColor(0x20, 0x20, 0x20));
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    const QStringList lines = texts::sampleLines();
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPoint(40, 130 + 70 * i), lines.at(i));
    p.fillRect(QRect(40, 300, 720, 150), QColor(0xd8, 0xe2, 0xee));
    p.end();
    VXScreenshotAnnotationWindowController* window =
        openLegacyAnnotation(sample, QDir::tempPath() + QLatin1Char('/') + texts::sampleName());
    // One blur rectangle over the first line, as after a drag of the blur tool.
    LegacyAnnotationViewModel* model = window->model();
    model->blurAction();
    model->overlayViewDidCreateOverlay(QRectF(30, 500 - 145, 360, 50));
    return window;
}

QWidget* videoEditorWindow(const QString& path, bool compression, bool ownsFile) {
    SV_LOG_INFO(QStringLiteral("Asking to open %1 in video editor…").arg(path));
    VideoEditorViewModel::Services services;
    services.filePanel = FilePanel::shared();
    services.upload = [](std::optional<ConversionRange> range, const QString& movie,
                         bool withCompression, bool usersOwn) {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->uploadWithTrim(range, movie, withCompression, true, QString(), usersOwn);
    };
    return VideoEditorWindow::create(path, compression, ownsFile, std::move(services));
}

void install(const QString& program, VXAppDelegate& delegate) {
    AnnotationLaunch::setEditors(std::make_shared<AnnotationEditorWindows>(
        [](const QImage& image, const QString& path) { openLegacyAnnotation(image, path); }));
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
    // The device captures' status items, drawn as tray icons of their titles.
    static TitleStatusItem androidItem;
    static TitleStatusItem iosItem;
    ScreenshotOperations::StatusItems items;
    items.android = [](const QString& title) { androidItem.setTitle(title); };
    items.ios = [](const QString& title) { iosItem.setTitle(title); };
    ScreenshotOperations::install(program, std::make_shared<AppCaptureRouting>(std::move(hooks)),
                                  std::move(items));
}

} // namespace sv::capturewindows

#include "capture/AnnotationLaunch.h"

#include "platform/AlertService.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/AppLogging.h"
#include "store/services/FileManagerExtensions.h"
#include "store/services/ImageDpiEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QSaveFile>
#include <QScreen>
#include <QUuid>
#include <mutex>

namespace sv {

namespace {

// "\n\n" is a blank line; Snagit's closing quote is U+201D.
const AnnotationLaunch::Choice kChoices[] = {
    {1, "Failed to open the image viewer",
     "You have selected to use the default image viewer for screenshot annotation, however "
     "Skyvessel failed to open the screenshot with it. Please make sure an application is set to "
     "open images on this computer or contact Skyvessel Support.",
     "Use the image viewer to annotate your screenshot and drop it on the tray icon to upload it!",
     "You have selected to use the default image viewer for screenshot annotation. Just edit the "
     "image as usual and drop it on the Skyvessel tray icon when you're done!\n\nWe won't show "
     "this message again.",
     "imageAnnotationInfomationSuppression_Preview_new"},
    {2, "Failed to launch Skitch",
     "You have selected to use Skitch for screenshot annotation, however Skyvessel failed to "
     "launch Skitch on this computer. Please make sure Skitch is correctly installed on this "
     "computer or contact Skyvessel Support.",
     "Use Skitch to annotate your screenshot and drag the PNG icon at the bottom of the window to "
     "Skyvessel when you're done!",
     "You have selected to use Skitch for screenshot annotation. Just edit the image as usual with "
     "Skitch and drag the PNG icon at the bottom of the window to the Skyvessel tray icon when "
     "you're done.\n\nWe won't show this message again.",
     "imageAnnotationInfomationSuppression_Skitch_new"},
    {3, "Failed to launch Napkin",
     "You have selected to use Napkin for screenshot annotation, however Skyvessel failed to "
     "launch Napkin on this computer. Please make sure Napkin is correctly installed on this "
     "computer or contact Skyvessel Support.",
     "Use Napkin to annotate your screenshot and drag the PNG icon at the top right of the window "
     "to Skyvessel when you're done!",
     "You have selected to use Napkin for screenshot annotation. Just edit the image as usual with "
     "Napkin and drag the PNG icon at the top right of the window to the Skyvessel tray icon when "
     "you're done.\n\nWe won't show this message again.",
     "imageAnnotationInfomationSuppression_Napkin_new"},
    {4, "Failed to launch Annotate",
     "You have selected to use Annotate for screenshot annotation, however Skyvessel failed to "
     "launch Annotate on this computer. Please make sure Annotate is correctly installed on this "
     "computer or contact Skyvessel Support.",
     "Use Annotate to annotate your screenshot, hold Alt to drag the image to Skyvessel when "
     "you're done!",
     "You have selected to use Annotate for screenshot annotation. Just edit the image as usual "
     "with Annotate. When you're done, hold Alt and drag the image to the Skyvessel tray "
     "icon.\n\nWe won't show this message again.",
     "imageAnnotationInfomationSuppression_Annotate_new"},
    {5, "Failed to launch CleanShot",
     "You have selected to use CleanShot for screenshot annotation, however Skyvessel failed to "
     "launch CleanShot on this computer. Please make sure CleanShot is correctly installed on this "
     "computer or contact Skyvessel Support.",
     "Use CleanShot to annotate your screenshot and drag the \"Drag Me\" handle to Skyvessel when "
     "you're done!",
     "", "imageAnnotationInfomationSuppression_CleanShot_new"},
    {6, "Failed to launch CleanShot X",
     "You have selected to use CleanShot X for screenshot annotation, however Skyvessel failed to "
     "launch CleanShot X on this computer. Please make sure CleanShot X is correctly installed on "
     "this computer or contact Skyvessel Support.",
     "Use CleanShot X to annotate your screenshot and drag the \"Drag Me\" handle to Skyvessel "
     "when you're done!",
     "", "imageAnnotationInfomationSuppression_CleanShotX_new"},
    {7, "Failed to launch Shottr",
     "You have selected to use Shottr for screenshot annotation, however Skyvessel failed to "
     "launch Shottr on this computer. Please make sure Shottr is correctly installed on this "
     "computer or contact Skyvessel Support.",
     "Use Shottr to annotate your screenshot and drag the \"Drag'n'Drop Image\" button in the menu "
     "bar to Skyvessel when you're done!",
     "", "imageAnnotationInfomationSuppression_shottr"},
    {8, "Failed to launch SnagIt",
     "You have selected to use Snagit 2024 for screenshot annotation, however Skyvessel failed to "
     "launch the app on this computer. Please make sure Snagit 2024 is correctly installed on this "
     "computer or contact Skyvessel Support.",
     "Use Snagit 2024 to annotate your screenshot and click the down-arrow next to \"Share "
     "Link\u201D and select Skyvessel from the app list when you're done!",
     "", "imageAnnotationInfomationSuppression_snagIt"},
};

std::mutex g_mutex;
std::shared_ptr<AnnotationEditors> g_editors;
std::shared_ptr<AnnotationApps> g_apps;
std::function<void(const QString&)> g_uploader;

class DesktopApps final : public AnnotationApps {
public:
    Status openWithDefaultApplication(const QString& path) override {
        return desktopentry::openWithDefaultApplication(path);
    }
    Status launchDesktopEntry(const QString& entry, const QString& path) override {
        return desktopentry::launch(entry, path);
    }
};

std::shared_ptr<AnnotationApps> apps() {
    std::lock_guard lock(g_mutex);
    if (!g_apps)
        g_apps = AnnotationApps::desktop();
    return g_apps;
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

std::shared_ptr<AnnotationApps> AnnotationApps::desktop() {
    return std::make_shared<DesktopApps>();
}

const AnnotationLaunch::Choice* AnnotationLaunch::choice(qint64 id) {
    for (const Choice& c : kChoices)
        if (c.id == id)
            return &c;
    return nullptr;
}

QString AnnotationLaunch::desktopEntryKey(qint64 id) {
    return QStringLiteral("annotate_app_desktop_entry_%1").arg(id);
}

void AnnotationLaunch::setEditors(std::shared_ptr<AnnotationEditors> editors) {
    std::lock_guard lock(g_mutex);
    g_editors = std::move(editors);
}

std::shared_ptr<AnnotationEditors> AnnotationLaunch::editors() {
    std::lock_guard lock(g_mutex);
    return g_editors;
}

void AnnotationLaunch::setApps(std::shared_ptr<AnnotationApps> a) {
    std::lock_guard lock(g_mutex);
    g_apps = std::move(a);
}

void AnnotationLaunch::setUploader(std::function<void(const QString& path)> uploader) {
    std::lock_guard lock(g_mutex);
    g_uploader = std::move(uploader);
}

void AnnotationLaunch::actuallyAnnotateWith(const QString& path, const QImage& image) {
    SecureDefaults& secure = SecureDefaults::standard();
    const qint64 id = secure.integerForKey(QStringLiteral("annotate_app"));
    if (id == 0) {
        skyvesselAnnotationWith(path, image);
        return;
    }
    if (id == 9) {
        skyvesselAnnotationWith(path, image, true, false);
        return;
    }
    const Choice* c = choice(id);
    if (!c) {
        showWarning(
            QStringLiteral("annotate.unknownApp"), QStringLiteral("Unable to launch app"),
            QStringLiteral(
                "Skyvessel was unable to launch the selected app for screenshot annotation. "
                "Please verify your settings and try again."));
        return;
    }
    Status opened;
    if (id == 1) {
        opened = apps()->openWithDefaultApplication(path);
    } else {
        const QString entry = UserDefaults::standard().stringForKey(desktopEntryKey(id));
        opened =
            entry.isEmpty()
                ? Status(makeError(
                      QStringLiteral("net.lumeno.Skyvessel.DesktopEntry"), 1,
                      QStringLiteral("No application is chosen for annotation choice %1.").arg(id)))
                : apps()->launchDesktopEntry(entry, path);
    }
    if (!opened) {
        SV_LOG_ERROR(QStringLiteral("Annotation: %1").arg(opened.error().message));
        showWarning(QStringLiteral("annotate.launchFailed"), utf8(c->failureTitle),
                    utf8(c->failureText));
        return;
    }
    const QString flag = utf8(c->hintFlag);
    if (!secure.boolForKey(flag)) {
        Alert hint;
        hint.identifier = QStringLiteral("annotate.hint");
        hint.title = utf8(c->hintTitle);
        hint.text = utf8(c->hintText);
        hint.buttons = {QStringLiteral("Got it!")};
        hint.style = AlertStyle::Informational;
        AlertService::shared()->show(hint);
        secure.setBool(flag, true);
        UserDefaults::standard().synchronize();
    }
}

void AnnotationLaunch::skyvesselAnnotationWith(const QString& path, const QImage& image,
                                               bool legacy, bool pretty) {
    AppLogging::shared().track(QStringLiteral("annotate_skyvessel"));
    auto editors = AnnotationLaunch::editors();
    if (!editors) {
        SV_LOG_WARNING(QStringLiteral("Annotation: no editor is installed to open %1").arg(path));
        return;
    }
    QImage shown = image;
    if (shown.isNull()) {
        // Captures of large screens pass Qt's default limit of 128 MiB.
        QImageReader reader(path);
        reader.setAllocationLimit(1024);
        shown = reader.read();
        if (shown.isNull()) {
            SV_LOG_ERROR(QStringLiteral("Annotation: Unable to read %1: %2")
                             .arg(path, reader.errorString()));
            showWarning(
                QStringLiteral("annotate.unreadable"), QStringLiteral("Unable to open image file"),
                QStringLiteral(
                    "Skyvessel was unable to read the selected image file. Please try again."));
            return;
        }
    }
    if (legacy) {
        editors->openLegacyEditor(shown, path);
        return;
    }
    editors->openEditor(
        shown,
        [path](const QImage& rendered, std::function<void(bool)> done) {
            uploadRenderedLater(path, rendered, mainScreenDpi(), std::move(done));
        },
        QFileInfo(path).completeBaseName(), pretty);
}

Result<QString> AnnotationLaunch::writeRendered(const QString& path, const QImage& rendered,
                                                double dpi) {
    const QString domain = QStringLiteral("net.lumeno.Skyvessel.Annotation");
    if (rendered.isNull())
        return makeError(domain, 1, QStringLiteral("The annotated image could not be encoded."));
    auto support = FileManagerExtensions::applicationSupportDirectory();
    if (!support)
        return support.error();
    // A file of its own: the user's image (or a capture still shown elsewhere) stays as it was.
    const QFileInfo source(path);
    const QString suffix = source.suffix().isEmpty() ? QStringLiteral("png") : source.suffix();
    const bool jpeg = isJpegExtension(suffix);
    const QString base = source.completeBaseName().isEmpty() ? QStringLiteral("Annotated")
                                                             : source.completeBaseName();
    const QString folder = *support + QStringLiteral("annotated-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) +
                           QLatin1Char('/');
    if (!QDir().mkpath(folder))
        return makeError(domain, 2, QStringLiteral("The folder %1 could not be made.").arg(folder));
    const QString target = folder + base + QLatin1Char('.') + suffix;
    const QByteArray bytes = imageDataWithEmbeddedDPI(rendered, dpi, jpeg);
    if (bytes.isEmpty()) {
        QDir(folder).removeRecursively();
        return makeError(domain, 1, QStringLiteral("The annotated image could not be encoded."));
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        QDir(folder).removeRecursively();
        return makeError(domain, 3, QStringLiteral("%1: %2").arg(target, reason));
    }
    return target;
}

namespace {

// Main thread: the written file goes to the upload engine, or the failure is shown.
bool finishUpload(const Result<QString>& written, bool warn) {
    if (!written) {
        SV_LOG_ERROR(QStringLiteral("Annotation: Failed to write the annotated image: %1")
                         .arg(written.error().message));
        if (warn)
            showWarning(QStringLiteral("annotate.uploadFailed"),
                        QStringLiteral("Unable to upload the annotated image"),
                        written.error().message);
        return false;
    }
    std::function<void(const QString&)> uploader;
    {
        std::lock_guard lock(g_mutex);
        uploader = g_uploader;
    }
    if (uploader)
        uploader(*written);
    return true;
}

} // namespace

bool AnnotationLaunch::uploadRendered(const QString& path, const QImage& rendered, double dpi) {
    return finishUpload(writeRendered(path, rendered, dpi), false);
}

void AnnotationLaunch::uploadRenderedLater(const QString& path, const QImage& rendered, double dpi,
                                           std::function<void(bool)> done) {
    dispatch::global(dispatch::QoS::Default, [path, rendered, dpi, done = std::move(done)] {
        Result<QString> written = writeRendered(path, rendered, dpi);
        dispatch::main([written = std::move(written), done] {
            const bool started = finishUpload(written, true);
            if (done)
                done(started);
        });
    });
}

} // namespace sv

#include "annotation/editor/ImageHandOff.h"

#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/ExportTexts.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/ProcessRunner.h"
#include "store/services/ImageDpiEncoding.h"

namespace sv {

namespace {

void alertShareFailure(const QString& reason) {
    showWarning(QStringLiteral("annotation-share-failed"), exporttexts::shareFailedTitle(), reason);
}

} // namespace

bool ImageHandOff::copy(const QImage& image) const {
    const QByteArray png = pngDataWithEmbeddedDPI(image, mainScreenDpi());
    if (png.isEmpty())
        return false;
    Clipboard::shared()->setData(QStringLiteral("image/png"), png);
    return true;
}

void ImageHandOff::saveAs(const QImage& image, std::function<void(const QString&)> done) const {
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = exporttexts::savePanelTitle();
    request.suggestedName = filename;
    request.suffixes = {QStringLiteral("png")};
    request.window = window;
    FilePanel::shared()->present(request, [image, done = std::move(done)](const QString& path) {
        QString saved;
        if (!path.isEmpty()) {
            const Status s = savePngAtomically(image, path, mainScreenDpi());
            if (s)
                saved = path;
            else
                showWarning(QStringLiteral("annotation-save-failed"),
                            exporttexts::saveFailedTitle(), s.error().message);
        }
        if (done)
            done(saved);
    });
}

Status ImageHandOff::openWith(const QImage& image) const {
    const Result<QString> copy = writePrivateImageCopy(image, filename, mainScreenDpi(), false);
    Status s = copy ? desktopentry::openWithDefaultApplication(*copy) : Status(copy.error());
    if (!s)
        alertShareFailure(s.error().message);
    return s;
}

void ImageHandOff::email(const QImage& image, std::function<void(const Status&)> done) const {
    const Result<QString> copy = writePrivateImageCopy(image, filename, mainScreenDpi(), false);
    if (!copy) {
        alertShareFailure(copy.error().message);
        if (done)
            done(copy.error());
        return;
    }
    ProcessRequest request;
    request.program = QStringLiteral("xdg-email");
    request.arguments = {QStringLiteral("--attach"), *copy};
    request.timeout = std::chrono::minutes(2);
    ProcessRunner::runAsync(request, [done = std::move(done)](Result<ProcessResult> result) {
        Status s;
        if (!result) {
            SV_LOG_WARNING(QStringLiteral("xdg-email did not run: %1").arg(result.error().message));
            s = makeError(kAppErrorDomain, 1, exporttexts::noEmailProgram());
        } else if (!result->succeeded()) {
            // What xdg-email tried goes to the log; the alert says what it means. It exits with 3
            // when no mail program is found and 4 when the one it found fails.
            SV_LOG_WARNING(QStringLiteral("xdg-email exited with %1: %2")
                               .arg(result->exitCode)
                               .arg(QString::fromUtf8(result->standardError).trimmed()));
            s = makeError(
                kAppErrorDomain, 1,
                result->exitCode == 3 || result->exitCode == 4
                    ? exporttexts::noEmailProgram()
                    : exporttexts::emailFailed(
                          QStringLiteral("xdg-email exited with %1").arg(result->exitCode)));
        }
        if (!s)
            alertShareFailure(s.error().message);
        if (done)
            done(s);
    });
}

} // namespace sv

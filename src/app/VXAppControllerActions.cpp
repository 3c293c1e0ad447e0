// The status-menu actions of the application controller.
#include "app/VXAppController.h"

#include "app/VXAppDelegate.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UriList.h"
#include "platform/UserDefaults.h"
#include "store/services/NotificationHelper.h"
#include "store/services/ZIPHelper.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadEnvironment.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"
#include "links/VXShortenerService.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

namespace sv {

namespace {

const QString kWebsite = QStringLiteral("https://skyvessel.app");

// "%@pb-%@.%@": the support folder, ten random letters and digits, the extension.
QString clipboardFilePath(const QString& extension) {
    const QString folder = paths::applicationFolder().valueOr(QString());
    return QStringLiteral("%1pb-%2.%3").arg(folder, genRandStringLength(10), extension);
}

void uploadClipboardFile(const QString& path) {
    auto upload = VXSSHUpload::create();
    upload->setScreenshot(true);
    upload->upload(path);
}

QStringList pathsFromUriList(const QByteArray& bytes) {
    return urilist::localPaths(bytes);
}

void showAlert(const QString& identifier, const QString& title, const QString& text, const QString& button) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = {button};
    alert.style = AlertStyle::Warning;
    AlertService::shared()->show(alert);
}

} // namespace

void VXAppController::installActions() {
    static ScopedObserver clipboard(notes::uploadClipboard,
                                    [](const Notification&) { dispatch::mainOrNow(&uploadClipboard); });
    static ScopedObserver selection(notes::uploadFinderSelection,
                                    [](const Notification&) { dispatch::mainOrNow(&uploadFinderSelection); });
    static ScopedObserver changelog(notes::openChangelog, [](const Notification&) {
        dispatch::mainOrNow([] {
            if (VXAppDelegate* delegate = VXAppDelegate::shared())
                delegate->openUrl(changelogURL());
        });
    });
}

QStringList VXAppController::clipboardFilePaths() {
    auto clipboard = Clipboard::shared();
    QStringList paths = pathsFromUriList(clipboard->data(QStringLiteral("text/uri-list")));
    if (paths.isEmpty()) {
        // GNOME Files and its relatives: "copy" or "cut", then one URL a line.
        QByteArray gnome = clipboard->data(QStringLiteral("x-special/gnome-copied-files"));
        const qsizetype firstLine = gnome.indexOf('\n');
        if (firstLine >= 0)
            paths = pathsFromUriList(gnome.mid(firstLine + 1));
    }
    paths.removeDuplicates();
    return paths;
}

void VXAppController::uploadFiles(const QStringList& paths, bool doNotRemove, bool screenshot,
                                  const UploadPreparation& prepare) {
    if (paths.isEmpty())
        return;
    auto upload = VXSSHUpload::create();
    if (screenshot)
        upload->setScreenshot(true);
    upload->setNumberOfUploads(paths.size());
    if (doNotRemove)
        upload->setDoNotRemove(true);
    QString connection;
    if (prepare)
        connection = prepare(*upload);
    upload->upload(paths.first(), connection);
    QStringList rest = paths;
    rest.removeAll(paths.first());
    // The rest wait in one write of the stored list.
    QList<QueuedUpload> waiting;
    for (const QString& path : rest)
        waiting.append({path, {}, {}, {}, {}, {}});
    UploadCoordinator::shared().enqueue(std::move(waiting));
}

void VXAppController::uploadClipboard() {
    SV_LOG_INFO(QStringLiteral("uploading clipboard content..."));
    auto clipboard = Clipboard::shared();

    const QStringList files = clipboardFilePaths();
    if (!files.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Found NSFilenamesPboardType in pasteboard: %1").arg(files.join(QStringLiteral(", "))));
        if (files.size() > 1)
            SV_LOG_INFO(QStringLiteral("Still found NSFilenamesPboardType in pasteboard, adding to queue: %1")
                            .arg(files.mid(1).join(QStringLiteral(", "))));
        uploadFiles(files, false);
        return;
    }

    QByteArray png = clipboard->data(QStringLiteral("image/png"));
    if (!png.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Found NSPasteboardTypePNG in pasteboard, size: %1").arg(png.size()));
    } else {
        const QByteArray tiff = clipboard->data(QStringLiteral("image/tiff"));
        SV_LOG_INFO(QStringLiteral("Did not find NSPasteboardTypePNG in pasteboard, assuming TIFF, size: %1")
                        .arg(tiff.size()));
        if (!tiff.isEmpty()) {
            QImage image;
            if (image.loadFromData(tiff, "TIFF")) {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
            }
            SV_LOG_INFO(QStringLiteral("Tried to convert tiff data to png rep, size: %1").arg(png.size()));
        }
    }
    if (!png.isEmpty()) {
        const QString path = clipboardFilePath(QStringLiteral("png"));
        QFile file(path);
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(png) == png.size();
        file.close();
        SV_LOG_INFO(QStringLiteral("Written temp file to %1, error: %2")
                        .arg(path, written ? QStringLiteral("(null)") : file.errorString()));
        uploadClipboardFile(path);
        return;
    }

    SV_LOG_INFO(QStringLiteral("Still no luck, might be RTF/String?"));
    const QByteArray plain = clipboard->data(QStringLiteral("text/plain;charset=utf-8")).isEmpty()
                                 ? clipboard->data(QStringLiteral("text/plain"))
                                 : clipboard->data(QStringLiteral("text/plain;charset=utf-8"));
    const QString text = plain.isEmpty() ? clipboard->text() : QString::fromUtf8(plain);
    if (text.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Aborting upload because no valid data types found in pasteboard."));
        NotificationHelper::notifyWithTitle(
            QStringLiteral("Error"),
            QStringLiteral("Your pasteboard does not contain any image or text data - not uploading anything."));
        return;
    }
    SV_LOG_INFO(QStringLiteral("Found valid text data in pasteboard, uploading..."));
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"))) {
        // A link is not uploaded: it is shortened (where a shortener is set up) and copied.
        auto shortener = std::make_shared<VXShortenerService>();
        shortener->shorten(text, [shortener](const QString& link) {
            SV_LOG_INFO(QStringLiteral("URL shortener callback returned: %1").arg(link));
            if (!link.isEmpty())
                if (VXAppDelegate* delegate = VXAppDelegate::shared())
                    delegate->showLargeTypeWithUrl(link);
        });
        return;
    }
    const QString path = clipboardFilePath(QStringLiteral("txt"));
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    SV_LOG_INFO(QStringLiteral("Written temp file to %1, error: %2")
                    .arg(path, written ? QStringLiteral("(null)") : file.errorString()));
    uploadClipboardFile(path);
}

void VXAppController::uploadFinderSelection() {
    SV_LOG_INFO(QStringLiteral("Uploading finder selection…"));
    const QStringList paths = clipboardFilePaths();
    if (paths.isEmpty()) {
        showAlert(QStringLiteral("finderSelection.none"), QStringLiteral("Unable to get the selected files"),
                  QStringLiteral("Skyvessel was unable to read the selected file(s) from the file manager. Make "
                                 "sure at least one file is copied there (Ctrl+C) first."),
                  QStringLiteral("Dismiss"));
        return;
    }
    if (paths.size() > 1 && UserDefaults::standard().boolForKey(QStringLiteral("zipMultipleFiles"))) {
        uploadZipped(paths, false);
        return;
    }
    uploadFiles(paths, true);
}

void VXAppController::uploadZipped(const QStringList& paths, bool screenshot, const UploadPreparation& prepare) {
    SV_LOG_INFO(QStringLiteral("Uploading multiple files as zip: %1").arg(paths.join(QStringLiteral(", "))));
    if (auto environment = UploadEnvironment::shared())
        environment->setZippingStatus(QStringLiteral("Creating Archive..."));
    dispatch::global(dispatch::QoS::Default, [paths, screenshot, prepare] {
        const auto archive = ZIPHelper::createZipFrom(paths);
        dispatch::main([archive, screenshot, prepare] {
            if (archive) {
                SV_LOG_INFO(QStringLiteral("Created zip: %1").arg(*archive));
                uploadFiles({*archive}, true, screenshot, prepare);
            } else {
                showAlert(QStringLiteral("finderSelection.zipFailed"),
                          QStringLiteral("Skyvessel was unable to zip the files. Please check log files for more "
                                         "information."),
                          QStringLiteral("This should not happen, sorry about that. Please feel free to contact "
                                         "us about this."),
                          QStringLiteral("OK"));
                NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
            }
            if (auto environment = UploadEnvironment::shared())
                environment->setZippingStatus(QString());
        });
    });
}

QString VXAppController::changelogURL() {
    const QString site = UserDefaults::standard().stringForKey(QStringLiteral("websiteURL"));
    return (site.isEmpty() ? kWebsite : site) + QStringLiteral("/changelog");
}

QString VXAppController::helpURL() {
    const QString site = UserDefaults::standard().stringForKey(QStringLiteral("helpURL"));
    return site.isEmpty() ? kWebsite + QStringLiteral("/help") : site;
}

} // namespace sv

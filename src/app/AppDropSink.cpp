#include "app/AppDropSink.h"

#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "links/VXShortenerService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/AppLogging.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadKeys.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <memory>

namespace sv {

namespace {

VXAppController::UploadPreparation preparation(const DropOverrides& overrides) {
    return [overrides](VXSSHUpload& upload) {
        upload.setForceUrlShortener(overrides.forceUrlShortener);
        upload.setForceLandingPage(overrides.forceLandingPage);
        upload.setForceAutomaticDeletion(overrides.forceAutomaticDeletion);
        upload.setForceExpiryDate(overrides.forceExpiryDate);
        upload.setForceEncryption(overrides.forceEncryption);
        return overrides.connectionKey;
    };
}

} // namespace

AppDropSink& AppDropSink::shared() {
    static AppDropSink sink;
    return sink;
}

bool AppDropSink::exists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

void AppDropSink::updateMenuBarIcon() {
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
}

void AppDropSink::setOmitLandingPage() {
    SecureDefaults::standard().setBool(uploadkeys::omitLandingPage, true);
    UserDefaults::standard().synchronize();
}

void AppDropSink::showConnectionChooser(ConnectionChooserCallback callback) {
    if (auto environment = UploadEnvironment::shared())
        environment->showConnectionChooser(std::move(callback), {}, 1);
}

void AppDropSink::upload(const QString& path, const DropOverrides& overrides,
                         qint64 numberOfUploads) {
    auto upload = VXSSHUpload::create();
    const QString connection = preparation(overrides)(*upload);
    if (numberOfUploads > 0)
        upload->setNumberOfUploads(numberOfUploads);
    upload->upload(path, connection, false, false);
}

void AppDropSink::enqueue(const QStringList& paths) {
    QList<QueuedUpload> waiting;
    for (const QString& path : paths)
        waiting.append({path, {}, {}, {}, {}, {}});
    UploadCoordinator::shared().enqueue(std::move(waiting));
}

void AppDropSink::uploadArchive(const QStringList& paths, const DropOverrides& overrides) {
    VXAppController::uploadZipped(paths, false, preparation(overrides));
}

void AppDropSink::shorten(const QString& text, bool base64, bool largeType) {
    auto service = std::make_shared<VXShortenerService>();
    service->setForceShorten(true);
    QString link = text;
    if (base64) {
        service->setBase64Shorten(true);
        link = QString::fromLatin1(text.toUtf8().toBase64());
    }
    if (!largeType) {
        service->shorten(link);
        return;
    }
    // The service is held until its answer comes.
    service->shorten(link, [service](const QString& shortUrl) mutable {
        SV_LOG_INFO(QStringLiteral("URL shortener callback returned: %1").arg(shortUrl));
        if (!shortUrl.isEmpty())
            if (VXAppDelegate* delegate = VXAppDelegate::shared())
                delegate->showLargeTypeWithUrl(shortUrl);
        service.reset();
    });
}

QString AppDropSink::writeWebImage(const QByteArray& data) {
    const QImage image = QImage::fromData(data);
    auto folder = paths::applicationFolder();
    if (image.isNull() || !folder)
        return {};
    // A name of its own: never one that is already there.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QFile file(
            QDir(*folder).filePath(QStringLiteral("web-%1.png").arg(genRandStringLength(10))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        if (image.save(&file, "PNG") && file.flush())
            return file.fileName();
        file.remove();
        return {};
    }
    return {};
}

void AppDropSink::track(const QString& event) {
    AppLogging::shared().track(event);
}

} // namespace sv

#include "upload/UploadCompletion.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "upload/Thumbnails.h"
#include "upload/UploadEnvironment.h"
#include "upload/UploadKeys.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <mutex>

namespace sv {

namespace {
std::mutex g_hooksMutex;
UploadCompletion::UploadEndHandler g_uploadEnd;
UploadCompletion::UploadEndFollowUp g_uploadEndFollowUp;
UploadCompletion::Notifier g_notifier;

const Dict& iconInfo(bool success) {
    static const Dict ok{{QStringLiteral("iconName"), QStringLiteral("menu-success")}};
    static const Dict error{{QStringLiteral("iconName"), QStringLiteral("menu-error")}};
    return success ? ok : error;
}

void postIcon(bool success) {
    dispatch::mainOrNow([success] {
        NotificationCenter::defaultCenter().post(notes::setStatusMenubarIcon, iconInfo(success));
    });
}

} // namespace

void UploadCompletion::setUploadEndHandler(UploadEndHandler handler, UploadEndFollowUp followUp) {
    std::lock_guard lock(g_hooksMutex);
    g_uploadEnd = std::move(handler);
    g_uploadEndFollowUp = std::move(followUp);
}

void UploadCompletion::setNotifier(Notifier notifier) {
    std::lock_guard lock(g_hooksMutex);
    g_notifier = std::move(notifier);
}

void UploadCompletion::postStatusIcon(bool success) { postIcon(success); }

bool UploadCompletion::progress(VXSSHUpload& upload, double fraction) {
    const qint64 p = static_cast<qint64>(std::trunc(fraction * 100.0));
    // Reports come per block sent: only a new whole percent reaches the popover and the icon,
    // which shows the same values as posting every report.
    const bool changed = upload.notePercent(p);
    if (changed)
        NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                                 {{QStringLiteral("percentage"), p}});
    if (changed && p > 0 && p % 10 == 0) {
        dispatch::mainOrNow([p] {
            NotificationCenter::defaultCenter().post(
                notes::updateMenuBarIconWithPercentage,
                {{QStringLiteral("percentage"), QString::number(p)}});
        });
    }
    if (upload.isAborted()) {
        postIcon(false);
        return false;
    }
    return true;
}

QString UploadCompletion::linkWithKey(const QString& link, const UploadContext& context) {
    if (!context.flags.encrypt || link.contains(QLatin1String("#dec=")))
        return link;
    return link + QStringLiteral("#dec=%1").arg(context.encryptionKey);
}

Dict UploadCompletion::buildPayload(const VXSSHUpload& upload, const UploadContext& c,
                                    const BranchResult& result) {
    Dict payload = result.extras;
    const QString url = linkWithKey(result.url, c);
    payload.insert(QStringLiteral("url"), url);
    payload.insert(QStringLiteral("directUrl"), result.directUrl.isEmpty() ? url : result.directUrl);
    payload.insert(QStringLiteral("uploadedTo"), result.uploadedTo);
    payload.insert(QStringLiteral("uploadType"), c.uploadMethod);
    // A provider's own identifier stands (a Flickr upload's is the photo id).
    if (dict::getString(payload, QStringLiteral("identifier")).isEmpty())
        payload.insert(QStringLiteral("identifier"), genRandStringLength(32));
    payload.insert(QStringLiteral("isImage"), c.flags.isImage);
    payload.insert(QStringLiteral("shortener"), c.flags.shortener);
    if (upload.screenshot())
        payload.insert(QStringLiteral("isScreenshot"), *upload.screenshot());
    payload.insert(QStringLiteral("isDirectory"), c.flags.isDirectory);
    payload.insert(QStringLiteral("connection"), c.connectionKey);
    const bool screenshotCopy = upload.screenshot().value_or(false) && c.flags.screenshotCopy;
    payload.insert(QStringLiteral("localUrl"), screenshotCopy ? c.screenshotCopyPath : c.givenPath);
    payload.insert(QStringLiteral("originalFilename"), c.originalFilename);
    if (!c.fileHash.isEmpty())
        payload.insert(QStringLiteral("fileHash"), c.fileHash);
    if (c.flags.encrypt)
        payload.insert(QStringLiteral("encryptedUpload"), qint64(1));
    if (!c.aiDescription.isEmpty())
        payload.insert(QStringLiteral("aiDescription"), c.aiDescription);
    if (upload.forceAutomaticDeletion()) {
        if (upload.forceExpiryDate())
            payload.insert(QStringLiteral("forceExpiryDate"), upload.forceExpiryDate()->toUTC());
        payload.insert(QStringLiteral("forceAutomaticDeletion"), *upload.forceAutomaticDeletion());
    }
    if (c.flags.skipAutomaticDeletion)
        payload.insert(QStringLiteral("skipAutomaticDeletion"), true);
    return payload;
}

void UploadCompletion::succeed(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context,
                               BranchResult result) {
    if (upload->isAborted()) {
        // The abort already cleaned up; a transfer that finished anyway is no success.
        upload->reportFailure(QString());
        return;
    }
    upload->markSucceeded();
    const Dict payload = buildPayload(*upload, context, result);
    UploadEnvironment::shared()->setUploadInProgress({});
    dispatch::mainOrNow([upload, context, payload, result] {
        const QString link = payload.value(QStringLiteral("url")).toString();
        UploadEndHandler uploadEnd;
        UploadEndFollowUp followUp;
        Notifier notifier;
        {
            std::lock_guard lock(g_hooksMutex);
            uploadEnd = g_uploadEnd;
            followUp = g_uploadEndFollowUp;
            notifier = g_notifier;
        }
        // The end of the upload: the record first, then the caller, who waits for nothing
        // else (a link printed by `sv` is in the history already), then the rest of the end.
        std::shared_ptr<Upload> record = uploadEnd ? uploadEnd(payload) : nullptr;
        upload->reportToCaller(true, link);
        if (followUp)
            followUp(record, payload);
        NotificationCenter::defaultCenter().post(notes::uploadEnd, payload);
        postIcon(true);

        upload->shortenerService().copySuccessUrl(link, context.flags.shortener,
                                                  context.flags.appendHash ? context.fileHash : QString(),
                                                  {}, context.flags.markdownLink);
        if (notifier && !SecureDefaults::standard().boolForKey(QStringLiteral("notifications"))) {
            const qint64 size = QFileInfo(context.convertedPath).size();
            const QString image =
                context.flags.isImage && size >= 1 && size < 10485760 ? context.convertedPath : QString();
            notifier(QFileInfo(context.convertedPath).fileName(),
                     QStringLiteral("File successfully uploaded!"), image,
                     {{QStringLiteral("url"), link}});
        }

        // Previews come before the files they are made from are removed; the clean-up (which
        // lets the next queued file start) comes last.
        auto finish = [upload, context, result] {
            Thumbnails::removeUploadLeftover(result.stagedPath);
            Thumbnails::removeUploadLeftover(context.pathToUpload);
            upload->cleanup();
            UserDefaults::standard().setBool(uploadkeys::isUploading, false);
            UserDefaults::standard().synchronize();
        };
        const bool previewed = context.flags.isImage || context.flags.isPDF || context.flags.isMovie;
        if (!previewed) {
            finish();
            return;
        }
        ThumbnailRequest request;
        // An image converted for the upload (HEIC) previews from its converted copy.
        request.path = context.flags.isImage && QFileInfo::exists(context.convertedPath)
                           ? context.convertedPath
                           : context.givenPath;
        request.identifier = payload.value(QStringLiteral("identifier")).toString();
        request.screenshot = upload->screenshot().value_or(false);
        request.removeScreenshot = context.flags.removeScreenshotAfterUpload;
        request.isVideo = context.flags.isMovie;
        request.previewFilePath = upload->previewFilePath();
        request.doNotRemove = upload->doNotRemove().value_or(false);
        // Decoding a large image or a movie frame does not hold up the main queue.
        dispatch::global(dispatch::QoS::Default, [request, record, finish] {
            const ThumbnailResult previews = Thumbnails::makeThumbnail(request);
            dispatch::main([previews, record, finish] {
                if (record && !previews.previewImage.isEmpty()) {
                    record->previewImage = previews.previewImage;
                    SV_LOG_INFO(QStringLiteral("Compressed preview to size: %1").arg(previews.previewImage.size()));
                    HistoryStore& store = VXCoreDataService::historyStore();
                    if (store.isOpen())
                        if (const Status saved = store.save(); !saved)
                            SV_LOG_ERROR(QStringLiteral("Could not save the preview: %1").arg(saved.error().toString()));
                }
                finish();
            });
        });
    });
}

void UploadCompletion::fail(std::shared_ptr<VXSSHUpload> upload, const QString& title,
                            const QString& text) {
    postIcon(false);
    Alert alert;
    alert.identifier = QStringLiteral("upload.failed");
    alert.title = title;
    alert.text = text;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = AlertStyle::Warning;
    AlertService::shared()->show(alert);
    SV_LOG_INFO(QStringLiteral("error: %1").arg(text));
    upload->noteFailureReason(VXSSHUpload::failureReason(title, text));
    upload->reportFailure(QString());
    dispatch::mainOrNow([] {
        UserDefaults::standard().setBool(uploadkeys::isUploading, false);
        UserDefaults::standard().synchronize();
    });
}

} // namespace sv

#include "upload/VXSSHUpload.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "upload/Thumbnails.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadEnvironment.h"
#include "upload/UploadKeys.h"
#include "upload/UploadLeftovers.h"

#include <QFile>
#include <QFileInfo>

namespace sv {

std::shared_ptr<VXSSHUpload> VXSSHUpload::create() {
    std::shared_ptr<VXSSHUpload> upload(new VXSSHUpload());
    std::weak_ptr<VXSSHUpload> weak = upload;
    upload->m_abortToken = NotificationCenter::defaultCenter().addObserver(
        notes::abortUpload, [weak](const Notification&) {
            if (auto self = weak.lock())
                self->abort();
        });
    return upload;
}

VXSSHUpload::VXSSHUpload() = default;

VXSSHUpload::~VXSSHUpload() { NotificationCenter::defaultCenter().removeObserver(m_abortToken); }

void VXSSHUpload::upload(const QString& path) { upload(path, QString()); }

void VXSSHUpload::upload(const QString& path, const QString& connection) {
    upload(path, connection, false, false);
}

void VXSSHUpload::upload(const QString& path, const QString& connection, bool skipLandingPage,
                         bool skipURLShortener) {
    upload(path, connection, skipLandingPage, skipURLShortener, UploadCompletionHandler());
}

void VXSSHUpload::upload(const QString& path, const QString& connection, bool skipLandingPage,
                         bool skipURLShortener, UploadCompletionHandler completionHandler) {
    upload(path, connection, skipLandingPage, skipURLShortener, std::move(completionHandler), false);
}

void VXSSHUpload::upload(const QString& path, const QString& connection, bool skipLandingPage,
                         bool skipURLShortener, UploadCompletionHandler completionHandler,
                         bool skipClop) {
    upload(path, connection, skipLandingPage, skipURLShortener, std::move(completionHandler),
           skipClop, false, false);
}

void VXSSHUpload::upload(const QString& path, const QString& connection, bool skipLandingPage,
                         bool skipURLShortener, UploadCompletionHandler completionHandler,
                         bool skipClop, bool skipMarkitdown, bool forceMarkdown) {
    upload(path, connection, skipLandingPage, skipURLShortener, std::move(completionHandler),
           skipClop, skipMarkitdown, forceMarkdown, false, false);
}

void VXSSHUpload::uploadAlwaysAsk(const QString& path, bool alwaysAsk) {
    upload(path, QString(), false, false, UploadCompletionHandler(), false, false, false, false,
           alwaysAsk);
}

void VXSSHUpload::setTempFilePath(const QString& p) {
    std::lock_guard lock(m_mutex);
    m_tempFilePath = p;
}

void VXSSHUpload::setEncryptedCopyPath(const QString& p) {
    std::lock_guard lock(m_mutex);
    m_encryptedCopyPath = p;
}

QString VXSSHUpload::tempFilePath() const {
    std::lock_guard lock(m_mutex);
    return m_tempFilePath;
}

void VXSSHUpload::setAbortUpload(bool userInitiated) {
    if (userInitiated)
        m_userInitiatedAbort = true;
    m_abortUpload = true;
}

void VXSSHUpload::setShareFolder(const QString& folder) {
    std::lock_guard lock(m_mutex);
    m_shareFolder = folder;
}

QString VXSSHUpload::shareFolder() const {
    std::lock_guard lock(m_mutex);
    return m_shareFolder;
}

void VXSSHUpload::removeShareFolder() {
    QString folder;
    {
        std::lock_guard lock(m_mutex);
        folder = m_shareFolder;
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    for (const QVariant& entry : UserDefaults::standard().arrayForKey(uploadkeys::aborted))
        if (UploadLeftovers::neededForRetry(
                folder, dict::getString(entry.toMap(), QStringLiteral("path"))))
            return; // a retry uploads the file in it
    if (Thumbnails::removeUploadLeftover(folder))
        SV_LOG_INFO(QStringLiteral("Removed the share folder %1").arg(folder));
}

void VXSSHUpload::setImgurClient(std::shared_ptr<ImgurClient> client) {
    std::lock_guard lock(m_mutex);
    m_imgurClient = std::move(client);
}

std::shared_ptr<ImgurClient> VXSSHUpload::imgurClient() const {
    std::lock_guard lock(m_mutex);
    return m_imgurClient;
}

void VXSSHUpload::setFlickrClient(std::shared_ptr<FlickrClient> client) {
    std::lock_guard lock(m_mutex);
    m_flickrClient = std::move(client);
}

std::shared_ptr<FlickrClient> VXSSHUpload::flickrClient() const {
    std::lock_guard lock(m_mutex);
    return m_flickrClient;
}

void VXSSHUpload::setFlickrData(const Dict& data, const UploadContext& context,
                                const QString& stagedPath) {
    std::lock_guard lock(m_mutex);
    m_flickrData = data;
    m_flickrContext = std::make_shared<const UploadContext>(context);
    m_flickrStagedPath = stagedPath;
}

Dict VXSSHUpload::flickrData() const {
    std::lock_guard lock(m_mutex);
    return m_flickrData;
}

QString VXSSHUpload::uploadPath() const {
    std::lock_guard lock(m_mutex);
    return m_uploadPath;
}

QString VXSSHUpload::connectionId() const {
    std::lock_guard lock(m_mutex);
    return m_connectionId;
}

void VXSSHUpload::abort() {
    m_abortUpload = true;
    m_userInitiatedAbort = true;
    UserDefaults::standard().setBool(uploadkeys::isUploading, false);
    UserDefaults::standard().synchronize();
    cleanup();
    NotificationCenter::defaultCenter().post(notes::reloadPopover);
}

void VXSSHUpload::reportToCaller(bool success, const QString& link) {
    UploadCompletionHandler completion;
    {
        std::lock_guard lock(m_mutex);
        completion = m_uploadCompletionHandler;
    }
    if (m_reported.exchange(true)) {
        SV_LOG_WARNING(QStringLiteral("An upload reported its result a second time; ignored"));
        return;
    }
    if (!success && completion) {
        failureReport(completion)();
        return;
    }
    if (completion)
        completion(success, link);
    if (success && m_uploadCallback)
        m_uploadCallback(uploadPath(), link);
}

void VXSSHUpload::noteFailureReason(const QString& reason) {
    std::lock_guard lock(m_mutex);
    if (m_failureReason.isEmpty())
        m_failureReason = reason.trimmed();
}

QString VXSSHUpload::failureReason(const QString& title, const QString& text) {
    const QString head = title.trimmed(), tail = text.trimmed();
    if (head.isEmpty() || tail.isEmpty())
        return head.isEmpty() ? tail : head;
    const QChar last = head.back();
    const bool sentence = last == QLatin1Char('.') || last == QLatin1Char('!') ||
                          last == QLatin1Char('?') || last == QLatin1Char(':');
    return head + (sentence ? QStringLiteral(" ") : QStringLiteral(": ")) + tail;
}

std::function<void()> VXSSHUpload::failureReport(UploadCompletionHandler completion) const {
    QString reason;
    {
        std::lock_guard lock(m_mutex);
        reason = m_failureReason;
    }
    return [completion = std::move(completion), callback = m_failureCallback, reason] {
        if (callback)
            callback(reason);
        completion(false, QString());
    };
}

void VXSSHUpload::reportSuccess(const QString& link) {
    if (!m_abortUpload)
        m_succeeded = true;
    auto self = shared_from_this();
    dispatch::mainOrNow([self, link] {
        // A transfer that finished after its upload was aborted is not a success.
        if (self->m_abortUpload) {
            if (!self->m_reported)
                self->reportToCaller(false, QString());
        } else {
            self->reportToCaller(true, link);
        }
        self->cleanup();
    });
}

void VXSSHUpload::reportFailure(const QString& message) {
    if (!message.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Upload failed: %1").arg(message));
        noteFailureReason(message);
    }
    m_abortUpload = true;
    cleanup();
}

void VXSSHUpload::reportFailureToCaller() {
    UploadCompletionHandler completion;
    {
        std::lock_guard lock(m_mutex);
        completion = m_uploadCompletionHandler;
    }
    if (completion && !m_reported.exchange(true))
        dispatch::mainOrNow(failureReport(completion));
    removeShareFolder();
}

void VXSSHUpload::cleanup() {
    UploadCompletionHandler completion;
    bool handOver = false;
    bool deferReport = false;
    QString uploadPath, connectionId, tempFile, deleteZip, encryptedCopy;
    {
        std::lock_guard lock(m_mutex);
        completion = m_uploadCompletionHandler;
        handOver = m_folderHandOver;
        m_folderHandOver = false;
        deferReport = m_deferReport;
        m_deferReport = false;
        uploadPath = m_uploadPath;
        connectionId = m_connectionId;
        tempFile = m_tempFilePath;
        encryptedCopy = m_encryptedCopyPath;
        deleteZip = m_deleteZipAfterUpload;
        if (!handOver)
            m_deleteZipAfterUpload.clear();
    }

    // 1. Exactly one report per upload; the folder road hands the callback to the archive.
    if (!handOver && !deferReport && !m_succeeded && completion && !m_reported.exchange(true)) {
        dispatch::mainOrNow(failureReport(completion));
    }

    SV_LOG_INFO(QStringLiteral("Cleanup after %1").arg(tempFile));

    if (m_abortUpload) {
        SV_LOG_INFO(QStringLiteral("Aborting upload, user initiated: %1").arg(m_userInitiatedAbort ? 1 : 0));
        UploadEnvironment::shared()->setUploadInProgress({});
        if (!m_userInitiatedAbort && !uploadPath.isEmpty()) {
            // Edited where it is stored: another process may be adding its own failures.
            bool present = false;
            const Status saved = UserDefaults::standard().update([&](Dict& values) {
                List aborted = dict::toList(values.value(uploadkeys::aborted));
                for (const QVariant& v : std::as_const(aborted)) {
                    const Dict entry = v.toMap();
                    if (dict::getString(entry, QStringLiteral("path")) == uploadPath &&
                        dict::getString(entry, QStringLiteral("connectionId")) == connectionId)
                        present = true;
                }
                if (!present) {
                    aborted.append(Dict{{QStringLiteral("path"), uploadPath},
                                        {QStringLiteral("connectionId"), connectionId}});
                    values.insert(uploadkeys::aborted, aborted);
                }
                return Status();
            });
            if (present)
                SV_LOG_INFO(QStringLiteral("%1 / %2 is already in aborted uploads").arg(uploadPath, connectionId));
            else if (saved)
                SV_LOG_INFO(QStringLiteral("Adding %1 / %2 to aborted uploads")
                                .arg(uploadPath, connectionId));
        }
    }

    if (!deleteZip.isEmpty() && !handOver) {
        SV_LOG_INFO(QStringLiteral("ZIP shared from Share Extension, deleting %1").arg(deleteZip));
        QFile::remove(deleteZip);
    }

    if (m_userInitiatedAbort && !tempFile.isEmpty() && QFileInfo::exists(tempFile)) {
        auto support = paths::applicationFolder();
        auto staging = paths::stagingFolder();
        if ((support && paths::isInside(tempFile, *support)) ||
            (staging && paths::isInside(tempFile, *staging))) {
            SV_LOG_INFO(QStringLiteral("Deleting %1 because it was a temporary file").arg(tempFile));
            // A landing-page upload stages a folder (the page beside a copy of the file).
            Thumbnails::removeUploadLeftover(tempFile);
        } else {
            SV_LOG_ERROR(QStringLiteral("Temp File %1 is not in applicationSupportDirectory, not deleting").arg(tempFile));
        }
    } else {
        SV_LOG_ERROR(QStringLiteral("Not a user-initiated abort, not deleting temporary files"));
    }

    // An encrypted upload that did not arrive leaves neither its encrypted copy nor the staged
    // page and copy behind; a retry encrypts the file anew from its own path, which is kept.
    if (!m_succeeded && !encryptedCopy.isEmpty()) {
        for (const QString& leftover : {encryptedCopy, tempFile}) {
            if (UploadLeftovers::neededForRetry(leftover, uploadPath))
                continue;
            if (Thumbnails::removeUploadLeftover(leftover))
                SV_LOG_INFO(QStringLiteral("Removed %1 of an encrypted upload that did not arrive")
                                .arg(leftover));
        }
    }

    // A clean-up that hands over or waits for an answer is not the end of the upload.
    if (!handOver && !deferReport)
        removeShareFolder();

    auto self = shared_from_this();
    dispatch::mainOrNow([self, handOver] {
        if (handOver)
            return; // the archive's own upload keeps the slot and the running state
        UserDefaults::standard().setBool(uploadkeys::isUploading, false);
        UserDefaults::standard().synchronize();
        NotificationCenter::defaultCenter().post(notes::reloadPopover);
        if (self->m_abortUpload)
            NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
        UploadCoordinator::shared().release(self.get());
    });
}

} // namespace sv

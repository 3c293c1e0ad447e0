#pragma once

// The upload engine: one object per file. An entry point creates it, sets the per-upload
// overrides and calls one of the upload operations; the object then names, converts, checks,
// queues, hashes and encrypts the file and hands it to the branch of the connection's type.
// Every road ends in exactly one report to the completion handler.

#include "platform/NotificationCenter.h"
#include "upload/UploadContext.h"
#include "upload/dispatch/ProviderClients.h"
#include "links/VXShortenerService.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {

// It is also the delegate of its Flickr client (dispatch/FlickrUploadDelegate.cpp).
class VXSSHUpload : public std::enable_shared_from_this<VXSSHUpload>, public FlickrClientDelegate {
public:
    // A new upload object, observing `abortUpload` for its whole life.
    static std::shared_ptr<VXSSHUpload> create();
    ~VXSSHUpload() override;
    VXSSHUpload(const VXSSHUpload&) = delete;
    VXSSHUpload& operator=(const VXSSHUpload&) = delete;

    // Entry operations; each forwards to the next with the defaults of its missing arguments.
    void upload(const QString& path);
    void upload(const QString& path, const QString& connection);
    void upload(const QString& path, const QString& connection, bool skipLandingPage,
                bool skipURLShortener);
    void upload(const QString& path, const QString& connection, bool skipLandingPage,
                bool skipURLShortener, UploadCompletionHandler completionHandler);
    void upload(const QString& path, const QString& connection, bool skipLandingPage,
                bool skipURLShortener, UploadCompletionHandler completionHandler, bool skipClop);
    void upload(const QString& path, const QString& connection, bool skipLandingPage,
                bool skipURLShortener, UploadCompletionHandler completionHandler, bool skipClop,
                bool skipMarkitdown, bool forceMarkdown);
    // The main operation.
    void upload(const QString& path, const QString& connection, bool skipLandingPage,
                bool skipURLShortener, UploadCompletionHandler completionHandler, bool skipClop,
                bool skipMarkitdown, bool forceMarkdown, bool skipAutomaticDeletion,
                bool alwaysAsk);
    void uploadAlwaysAsk(const QString& path, bool alwaysAsk);

    // Stops this upload (the observer of `abortUpload`).
    void abort();
    // Ends the object's work: reports failure unless success was reported, records a failed
    // upload for retry, removes a user-aborted staging copy (and everything an encrypted upload
    // that did not arrive staged), gives the upload slot back.
    void cleanup();

    // The branch's success: reports true and the link once (on the main queue), then cleans up.
    void reportSuccess(const QString& link);
    // The branch's failure: marks the upload failed (kept for retry) and cleans up.
    void reportFailure(const QString& message);
    // The transfer succeeded: from now on the clean-up never reports failure, since the end of
    // the upload reports the success.
    void markSucceeded() { m_succeeded = true; }
    bool succeeded() const { return m_succeeded.load(); }
    // Notes the whole percent of a progress report: true when it differs from the last one.
    bool notePercent(qint64 percent) { return m_lastPercent.exchange(percent) != percent; }
    // Tells the caller the result, once (main thread); later calls are ignored and logged.
    void reportToCaller(bool success, const QString& link);
    // Notes why the upload failed, as the user is told it (the first reason noted stands); the
    // failure callback hears it just before the completion handler hears of the failure.
    void noteFailureReason(const QString& reason);
    // An alert's title and text as one reason.
    static QString failureReason(const QString& title, const QString& text);

    // Per-upload overrides and caller marks.
    void setForceLandingPage(std::optional<bool> v) { m_forceLandingPage = v; }
    void setForceUrlShortener(std::optional<bool> v) { m_forceUrlShortener = v; }
    void setForceAutomaticDeletion(std::optional<bool> v) { m_forceAutomaticDeletion = v; }
    void setForceEncryption(std::optional<bool> v) { m_forceEncryption = v; }
    void setForceExpiryDate(std::optional<QDateTime> v) { m_forceExpiryDate = std::move(v); }
    std::optional<bool> forceLandingPage() const { return m_forceLandingPage; }
    std::optional<bool> forceUrlShortener() const { return m_forceUrlShortener; }
    std::optional<bool> forceAutomaticDeletion() const { return m_forceAutomaticDeletion; }
    std::optional<bool> forceEncryption() const { return m_forceEncryption; }
    std::optional<QDateTime> forceExpiryDate() const { return m_forceExpiryDate; }

    void setScreenshot(std::optional<bool> v) { m_screenshot = v; }
    std::optional<bool> screenshot() const { return m_screenshot; }
    void setRecording(std::optional<bool> v) { m_recording = v; }
    std::optional<bool> recording() const { return m_recording; }
    void setDoNotRemove(std::optional<bool> v) { m_doNotRemove = v; }
    std::optional<bool> doNotRemove() const { return m_doNotRemove; }
    void setIgnoreFilenamePreference(bool v) { m_ignoreFilenamePreference = v; }
    bool ignoreFilenamePreference() const { return m_ignoreFilenamePreference; }
    void setOmitDeletionNotification(bool v) { m_omitDeletionNotification = v; }
    bool omitDeletionNotification() const { return m_omitDeletionNotification; }
    void setNumberOfUploads(qint64 n) { m_numberOfUploads = n; }
    qint64 numberOfUploads() const { return m_numberOfUploads; }
    void setUploadCallback(UploadCallback cb) { m_uploadCallback = std::move(cb); }
    const UploadCallback& uploadCallback() const { return m_uploadCallback; }
    // Set before the upload starts.
    void setFailureCallback(UploadFailureCallback cb) { m_failureCallback = std::move(cb); }
    void setPreviewFilePath(const QString& p) { m_previewFilePath = p; }
    QString previewFilePath() const { return m_previewFilePath; }
    // The folder holding the file handed over for this upload alone (a share of the local
    // endpoint, with its preview copy): removed with its content when the upload ends, unless a
    // retry needs it.
    void setShareFolder(const QString& folder);
    QString shareFolder() const;
    void setDeletionFilename(const QString& n) { m_deletionFilename = n; }
    QString deletionFilename() const { return m_deletionFilename; }
    void setTempFilePath(const QString& p);
    QString tempFilePath() const;
    // The encrypted copy of the file; removed, with the staging, when the upload does not
    // arrive.
    void setEncryptedCopyPath(const QString& p);

    QString uploadPath() const;
    QString connectionId() const;
    VXShortenerService& shortenerService() { return m_shortenerService; }
    bool isAborted() const { return m_abortUpload.load(); }
    bool userInitiatedAbort() const { return m_userInitiatedAbort.load(); }
    // Marks the upload stopped before its clean-up: a branch's local refusal (user initiated:
    // not offered for retry) or an ending that keeps the file for retry.
    void setAbortUpload(bool userInitiated);

    // The provider clients this upload keeps for the length of its transfer, and the state its
    // Flickr client's reports need (`flickrData`, and the context the end takes).
    void setImgurClient(std::shared_ptr<ImgurClient> client);
    std::shared_ptr<ImgurClient> imgurClient() const;
    void setFlickrClient(std::shared_ptr<FlickrClient> client);
    std::shared_ptr<FlickrClient> flickrClient() const;
    // `stagedPath`: the staging the end removes.
    void setFlickrData(const Dict& data, const UploadContext& context, const QString& stagedPath);
    Dict flickrData() const;

    // FlickrClientDelegate.
    void uploadRequestProgressUpdate(double fraction) override;
    void uploadRequestDidFailWithError(const Error& error) override;
    void uploadRequestDidSucceedWithImageId(const QString& imageId) override;

private:
    VXSSHUpload();
    struct Prep;
    bool runStages(Prep& p);
    void chooserSelected(const Prep& first, const struct ConnectionChooserSelection& choice);
    void showNoConnectionAlert();
    void startArchive(const Prep& p);
    // Reports failure to the caller now, unless a result was reported already.
    void reportFailureToCaller();
    // What tells `completion` of the failure: the failure callback first, with the reason.
    std::function<void()> failureReport(UploadCompletionHandler completion) const;
    // The end of the share folder (see setShareFolder).
    void removeShareFolder();

    // Upload state.
    std::atomic<bool> m_abortUpload{false};
    std::atomic<bool> m_userInitiatedAbort{false};
    std::atomic<bool> m_reported{false};
    std::atomic<bool> m_succeeded{false};
    std::atomic<bool> m_cleanedUp{false};
    std::atomic<qint64> m_lastPercent{-1};
    mutable std::mutex m_mutex;
    QString m_uploadPath;
    QString m_connectionId;
    QString m_tempFilePath;
    QString m_encryptedCopyPath;
    QString m_deleteZipAfterUpload;
    UploadCompletionHandler m_uploadCompletionHandler;
    bool m_folderHandOver = false; // the folder road's clean-up keeps the slot and the callback
    bool m_deferReport = false;    // the next clean-up leaves the report to a pending alert

    std::optional<bool> m_forceLandingPage, m_forceUrlShortener, m_forceAutomaticDeletion,
        m_forceEncryption;
    std::optional<QDateTime> m_forceExpiryDate;
    std::optional<bool> m_screenshot, m_recording, m_doNotRemove;
    bool m_ignoreFilenamePreference = false;
    bool m_omitDeletionNotification = false;
    qint64 m_numberOfUploads = 1;
    UploadCallback m_uploadCallback;
    UploadFailureCallback m_failureCallback;
    QString m_failureReason; // guarded by m_mutex
    QString m_previewFilePath;
    QString m_shareFolder;
    QString m_deletionFilename;
    VXShortenerService m_shortenerService;
    std::shared_ptr<ImgurClient> m_imgurClient;
    std::shared_ptr<FlickrClient> m_flickrClient;
    Dict m_flickrData;
    std::shared_ptr<const UploadContext> m_flickrContext;
    QString m_flickrStagedPath;
    NotificationCenter::Token m_abortToken = 0;
};

} // namespace sv

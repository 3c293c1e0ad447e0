#pragma once

// The contract every provider branch ends with: progress reports, the payload of a successful
// upload and its end (history record, caller callbacks, notifications, clean-up), and the
// failure ending with its alert. Branches call these instead of finishing by themselves.

#include "platform/Dict.h"
#include "store/Upload.h"
#include "upload/UploadContext.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class VXSSHUpload;

// What a branch knows after a successful transfer.
struct BranchResult {
    QString url;        // the link for the user (page link with a landing page)
    QString directUrl;  // the file itself; empty means `url`
    QString uploadedTo; // the remote path, key or provider identifier
    Dict extras;        // provider keys (landingPageFolder, deleteUrl, b2_fileId…)
    QString stagedPath; // a staging copy the branch made, removed at the end when ours
};

class UploadCompletion {
public:
    // Records the finished upload on the main thread; answers the history record (its preview
    // is added afterwards and saved in the shared history store) or nullptr.
    using UploadEndHandler = std::function<std::shared_ptr<Upload>(const Dict& payload)>;
    // What the end of an upload does once the caller has the link (the activity event, the
    // automatic deletion, the end notifications, the next queued file), with the record the
    // handler answered.
    using UploadEndFollowUp =
        std::function<void(const std::shared_ptr<Upload>& record, const Dict& payload)>;
    // Posts the user notification of a finished upload.
    using Notifier = std::function<void(const QString& title, const QString& body,
                                        const QString& imagePath, const Dict& userInfo)>;

    static void setUploadEndHandler(UploadEndHandler handler, UploadEndFollowUp followUp = {});
    static void setNotifier(Notifier notifier);

    // Posts the status icon of a finished ("menu-success") or failed ("menu-error") upload on
    // the main queue.
    static void postStatusIcon(bool success);

    // One progress report as a fraction 0…1: `setUploadPercentage` when the whole percent
    // changed, the menu icon at each new ten. Answers false when the transfer must stop.
    static bool progress(VXSSHUpload& upload, double fraction);

    // The link with the decryption key appended for an encrypted upload (once).
    static QString linkWithKey(const QString& link, const UploadContext& context);
    static Dict buildPayload(const VXSSHUpload& upload, const UploadContext& context,
                             const BranchResult& result);

    static void succeed(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context,
                        BranchResult result);
    static void fail(std::shared_ptr<VXSSHUpload> upload, const QString& title,
                     const QString& text);
};

} // namespace sv

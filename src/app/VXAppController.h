#pragma once

// The serialising end of every upload: records the finished upload in the history (tag rules,
// activity event, automatic deletion), tells the rest of the application that the upload is
// over and lets the next queued file start.

#include "platform/Dict.h"
#include "store/Upload.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class VXSSHUpload;

struct AutomaticDeletionPlan {
    qint64 type = 0; // 1 history only, 2 server and history
    qint64 days = 0;
    bool operator==(const AutomaticDeletionPlan&) const = default;
};

class VXAppController {
public:
    VXAppController() = delete;

    // Installs uploadEnd() as the END stage of every upload.
    static void install();

    // Main thread. The new history record, or nullptr when the store refused it:
    // recordUpload() and then finishUploadEnd(). An upload's END stage calls the two apart, its
    // caller hearing of the link in between.
    static std::shared_ptr<Upload> uploadEnd(const Dict& payload);
    // The payload stamped with date and device, saved as a history record with its tags.
    static std::shared_ptr<Upload> recordUpload(const Dict& payload);
    // The rest: the link opened when asked, the activity event, the automatic deletion (or the
    // alert of a record that could not be saved), `uploadEndDone`, `isUploading` cleared,
    // `setStatus`, `uploadQueue` and `reloadHistory`.
    static void finishUploadEnd(const std::shared_ptr<Upload>& record, const Dict& payload);

    // What uploadEnd() schedules for a record of this payload: the per-upload choices first,
    // then the connection's settings. `name` is only for the log lines.
    static std::optional<AutomaticDeletionPlan>
    automaticDeletionPlan(const Dict& payload, qint64 connectionType, qint64 connectionDays,
                          const QDate& today, const QString& name = {});

    // The status-menu actions (main thread).
    // Observes `uploadClipboard` and `uploadFinderSelection` (hot keys post them).
    static void installActions();
    // Uploads what the clipboard holds: its files (the first now, the rest queued), else its
    // image as a PNG clipboard file, else its text as a text file; a link is shortened and
    // copied instead of uploaded.
    static void uploadClipboard();
    // The file manager's selection: the files copied there (the clipboard's file list), zipped
    // into one archive when `zipMultipleFiles` is on and there are several.
    static void uploadFinderSelection();
    // Sets a drop's overrides on the first upload and answers its connection key (empty: the
    // engine's own choice).
    using UploadPreparation = std::function<QString(VXSSHUpload& upload)>;
    // The first file now, the rest queued behind it in one write of the waiting list.
    // `doNotRemove` keeps the files afterwards.
    static void uploadFiles(const QStringList& paths, bool doNotRemove, bool screenshot = false,
                            const UploadPreparation& prepare = {});
    // One ZIP archive of the files, made off the main thread and uploaded (kept afterwards);
    // a failure is told in an alert. `screenshot` marks the upload as the opened files do.
    static void uploadZipped(const QStringList& paths, bool screenshot, const UploadPreparation& prepare = {});
    // The files of a file list on the clipboard (text/uri-list or the file managers' own form).
    static QStringList clipboardFilePaths();
    static QString changelogURL();
    static QString helpURL();
};

} // namespace sv

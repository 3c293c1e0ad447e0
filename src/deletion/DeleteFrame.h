#pragma once

// What every delete operation shares: the start icon, the credential and network checks with
// their alerts, and the report of the outcome (icon, status line, user notification, activity
// event, alert). A provider contributes a member: the remote work for one step and the word its
// texts use. Members are registered by upload type and operation; a step whose member is not
// registered (providers built later) ends in the failure report, so its record is kept.

#include "deletion/DeletePlan.h"
#include "deletion/DeletionContext.h"
#include "platform/AlertService.h"
#include "platform/Dict.h"

#include <QString>
#include <functional>
#include <optional>

namespace sv {

// What a member's remote work gets.
struct DeleteJob {
    DeleteStep step;
    QString uploadType;
    QString connectionKey;
    Dict connection; // the stored record, "key" included
    std::shared_ptr<DeletionContext> context;
};

// What it answers.
struct DeleteResult {
    bool success = false;
    QString log;                // failure: logged at error level
    bool event = true;          // failure: the activity event "Failed to delete … from …"
    std::optional<Alert> alert; // failure: shown instead of "An error occurred!"
    bool alertAlways = false;   // the alert is shown even with omitDeletionNotification
    bool reportWhenAborted = false; // reported even by a member that is silent when aborted
    // failure: what the activity event names instead of the step's target (a target that is a
    // delete capability, a hash or a delete link, never reaches the log)
    QString eventSubject;
    bool icon = true; // failure: the error icon

    static DeleteResult succeeded() {
        DeleteResult r;
        r.success = true;
        return r;
    }
    static DeleteResult failed(const QString& log) {
        DeleteResult r;
        r.log = log;
        return r;
    }
};

struct DeleteMember {
    // Blocking; runs on the deletion's worker thread.
    std::function<DeleteResult(const DeleteJob&)> work;
    // The provider word of the texts ("the SFTP server"); empty: the frame's table decides.
    std::function<QString(const DeleteJob&)> provider;
    bool silentWhenAborted = false; // a failure after abortUpload reports nothing
    bool reports = true;            // false: no start icon, no alerts, nothing reported
    // The success notification follows only the notifications setting, never
    // omitDeletionNotification (the former hosted storage's deletions).
    bool noticesIgnoreOmit = false;
    // With omitDeletionNotification a success leaves the status line alone too (Flickr).
    bool statusFollowsOmit = false;
};

class DeleteMembers {
public:
    DeleteMembers() = delete;
    static void registerMember(const QString& uploadType, const QString& operation,
                               DeleteMember member);
    static void unregisterMember(const QString& uploadType, const QString& operation);
    static std::optional<DeleteMember> find(const QString& uploadType, const QString& operation);
};

enum class StepOutcome {
    Succeeded,
    Failed,
    Stopped, // a check failed before anything was sent; the record's later steps do not run
    Silent,  // a member that reports nothing (the FTP folder removal)
};

struct StepReport {
    StepOutcome outcome = StepOutcome::Failed;
    QString reason; // what the user was told, or the log line
};

class DeleteFrame {
public:
    DeleteFrame() = delete;

    // Runs one step on the calling (worker) thread. `online` is the network state read on the
    // main thread when the deletion started.
    static StepReport run(const std::optional<DeleteMember>& member, const DeleteJob& job,
                          bool online);

    // "The shared file has been successfully deleted from X." / "… could not be deleted from X."
    static QString successBody(const QString& provider);
    static QString failureText(const QString& provider);
    // The provider word of an upload type's texts (S3 family: its service name, customs3 the
    // connection's server).
    static QString providerWord(const QString& uploadType, const QString& operation,
                                const Dict& connection);

    static Alert missingCredentialsAlert();
    static Alert noInternetAlert();
    static Alert errorAlert(const QString& text);
};

} // namespace sv

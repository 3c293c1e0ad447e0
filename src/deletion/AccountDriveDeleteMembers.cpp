// The delete members of the drives a user signs in to with an account: OneDrive, Dropbox and
// Google Drive (the current type). See DriveDeleteMembers.h.

#include "deletion/DriveDeleteMembers.h"
#include "deletion/MemberSupport.h"
#include "platform/Log.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/GoogleDriveRestClient.h"
#include "providers/drives/OneDriveClient.h"

namespace sv {

namespace {

using namespace deletemember;

// "The shared file could not be deleted from X." or, when the service said why, its words after
// the provider's name.
DeleteResult refused(const QString& provider, const QString& log, const QString& said) {
    DeleteResult r = DeleteResult::failed(log);
    r.alert = DeleteFrame::errorAlert(
        said.isEmpty() ? DeleteFrame::failureText(provider)
                       : QStringLiteral("The shared file could not be deleted from %1: %2")
                             .arg(provider, said));
    return r;
}

// ---- OneDrive: the token refreshed first, under the connection's refresh lock

QString oneDriveReason(const Error& error) {
    if (!error.message.isEmpty())
        return error.message;
    return error.code > 0 ? QStringLiteral("HTTP %1").arg(error.code) : QString();
}

DeleteResult deleteFromOneDrive(const DeleteJob& job) {
    const QString provider = QStringLiteral("OneDrive");
    auto client = std::make_shared<OneDriveClient>(secret(job), secret(job, SecretKind::Refresh));
    const auto refresh = [&]() {
        return std::get<0>(await<OneDriveClient::Failure>([&](auto done) {
            client->refreshTokenWithConnectionId(job.connectionKey, std::move(done));
        }));
    };
    if (const auto error = refresh())
        return refused(provider,
                       QStringLiteral("OneDrive: the access token could not be refreshed: %1")
                           .arg(error->toString()),
                       oneDriveReason(*error));
    const auto remove = [&]() {
        return std::get<0>(await<OneDriveClient::Failure>(
            [&](auto done) { client->deleteFileWithId(job.step.target, std::move(done)); }));
    };
    auto error = remove();
    // A token refused although it was just handed out (revoked, or renewed by another device):
    // once more with a new one.
    if (error && error->domain == OneDriveClient::kErrorDomain && error->code == 401) {
        if (const auto again = refresh())
            return refused(provider,
                           QStringLiteral("OneDrive: the access token could not be refreshed: %1")
                               .arg(again->toString()),
                           oneDriveReason(*again));
        error = remove();
    }
    if (!error)
        return DeleteResult::succeeded();
    if (error->domain == kAppErrorDomain && error->code == 404) {
        SV_LOG_INFO(QStringLiteral("OneDrive: %1 is not there any more").arg(job.step.target));
        return DeleteResult::succeeded();
    }
    return refused(provider,
                   QStringLiteral("OneDrive: Error while deleting %1: %2")
                       .arg(job.step.target, error->toString()),
                   oneDriveReason(*error));
}

// ---- Dropbox: delete_v2 with the account's shared client

DeleteResult deleteFromDropbox(const DeleteJob& job) {
    const QString uid = field(job, "dropbox_uid");
    const std::shared_ptr<DropboxClient> client = DropboxAccounts::shared().clientWithToken(uid);
    if (!client) {
        return failedBeforeSending(
            QStringLiteral("Dropbox: no signed-in account %1; nothing was deleted").arg(uid),
            alert("delete.dropboxSessionGone",
                  QStringLiteral("The internal Dropbox session does no longer exist"),
                  QStringLiteral("Please make sure you are still logged in to Dropbox in "
                                 "the Skyvessel connection preferences.")));
    }
    // The client renews an expired access token once, one renewal at a time for the account.
    const Status removed = client->deleteFile(job.step.target);
    if (removed)
        return DeleteResult::succeeded();
    if (DropboxClient::summaryOf(removed.error())
            .startsWith(QLatin1String("path_lookup/not_found"))) {
        SV_LOG_INFO(QStringLiteral("Dropbox: %1 is not there any more").arg(job.step.target));
        return DeleteResult::succeeded();
    }
    return refused(QStringLiteral("Dropbox"),
                   QStringLiteral("Dropbox: Error while deleting %1: %2")
                       .arg(job.step.target, removed.error().toString()),
                   removed.error().message);
}

// ---- Google Drive: the file's DELETE, the token renewed once after a 401

DeleteResult deleteFromDrive2(const DeleteJob& job) {
    if (secret(job).isEmpty()) {
        return failedBeforeSending(
            QStringLiteral("Google Drive: the connection is not signed in; nothing was deleted"),
            alert("delete.driveSignedOut",
                  QStringLiteral("You are no longer signed into Google Drive."),
                  QStringLiteral("It seems that you are no longer signed in to Google "
                                 "Drive. Please go to the connection preferences and sign "
                                 "in again.")));
    }
    auto client = std::make_shared<GoogleDriveRestClient>(job.connection);
    const auto [error, message] = await<GoogleDriveRestClient::Failure, QString>(
        [&](auto done) { client->deleteFileWithIdentifier(job.step.target, std::move(done)); });
    if (!error)
        return DeleteResult::succeeded();
    if (error->code == 404) {
        SV_LOG_INFO(QStringLiteral("Google Drive: %1 is not there any more").arg(job.step.target));
        return DeleteResult::succeeded();
    }
    return refused(QStringLiteral("Google Drive"),
                   QStringLiteral("Google Drive: Error while deleting %1: %2")
                       .arg(job.step.target, error->toString()),
                   message);
}

} // namespace

void registerAccountDriveDeleteMembers() {
    add("onedrive", member(deleteFromOneDrive, true));
    add("dropbox", member(deleteFromDropbox, true));
    add("drive2", member(deleteFromDrive2, true));
}

} // namespace sv

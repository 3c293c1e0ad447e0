#include "deletion/DriveDeleteMembers.h"

#include "deletion/MemberSupport.h"
#include "platform/Log.h"
#include "providers/drives/BoxClient.h"
#include "providers/drives/KDriveService.h"
#include "providers/drives/KoofrService.h"
#include "providers/drives/PcloudApiClient.h"
#include "providers/drives/ZohoWorkDriveService.h"
#include "upload/dispatch/DriveBranchSteps.h"

namespace sv {

namespace {

using namespace deletemember;

bool carryOn(double) {
    return true;
}

// ---- Zoho WorkDrive: the token made current, then the file moved to the trash

DeleteResult deleteFromZoho(const DeleteJob& job) {
    ZohoCredentials credentials;
    credentials.accessToken = secret(job);
    credentials.refreshToken = secret(job, SecretKind::Refresh);
    credentials.domain = field(job, "zoho_domain");
    credentials.apiDomain = field(job, "zoho_apiDomain");
    credentials.expiry = job.connection.value(QStringLiteral("zoho_expiry"));
    const QString key = job.connectionKey;
    auto service = std::make_shared<ZohoWorkDriveService>(
        credentials, carryOn, [key](const QString& token, const QVariant& expiry) {
            drivesteps::storeZohoToken(key, token, expiry);
        });
    const auto [current, why] = await<bool, QString>(
        [&](auto done) { service->regenerateTokenWithCompletion(std::move(done)); });
    if (!current) {
        SV_LOG_ERROR(QStringLiteral("Zoho: the access token could not be refreshed: %1").arg(why));
        DeleteResult r = DeleteResult::failed(QStringLiteral("Zoho: Failed to delete file"));
        r.alert = DeleteFrame::errorAlert(
            QStringLiteral("The shared file could not be deleted from Zoho WorkDrive: The access "
                           "token could not be refreshed."));
        return r;
    }
    const auto [trashed] = await<bool>(
        [&](auto done) { service->deleteFileWithFileId(job.step.target, std::move(done)); });
    if (trashed)
        return DeleteResult::succeeded();
    return DeleteResult::failed(QStringLiteral("Zoho: Failed to delete file"));
}

// ---- Koofr and kDrive: the service's removal; its message goes under the sentence

DeleteResult serviceFailure(const char* id, const QString& log, const QString& title,
                            const QString& message) {
    DeleteResult r = DeleteResult::failed(log);
    r.alert = alert(id, title, message);
    return r;
}

DeleteResult deleteFromKoofr(const DeleteJob& job) {
    auto service = std::make_shared<KoofrService>(secret(job), field(job, "username"), carryOn);
    const auto [removed, message] = await<bool, QString>(
        [&](auto done) { service->deleteFileWithPath(job.step.target, std::move(done)); });
    if (removed)
        return DeleteResult::succeeded();
    return serviceFailure("delete.koofr", QStringLiteral("Koofr Error: Failed to delete file"),
                          QStringLiteral("The shared file could not be deleted fromm Koofr."),
                          message);
}

DeleteResult deleteFromKDrive(const DeleteJob& job) {
    auto service = std::make_shared<KDriveService>(secret(job), field(job, "driveId"),
                                                   field(job, "folderName"), carryOn);
    const auto [removed, message] = await<bool, QString>(
        [&](auto done) { service->deleteFileWithPath(job.step.target, std::move(done)); });
    if (removed)
        return DeleteResult::succeeded();
    return serviceFailure("delete.kdrive", QStringLiteral("kDrive Error: Failed to delete file"),
                          QStringLiteral("The shared file could not be deleted fromm kDrive."),
                          message);
}

// ---- pCloud: deletefile, answered on the main queue

DeleteResult deleteFromPcloud(const DeleteJob& job) {
    auto client = std::make_shared<PcloudApiClient>(secret(job), field(job, "pcloud_hostname"));
    const auto [error] = await<std::optional<Error>>(
        [&](auto done) { client->deleteFileWithHash(job.step.target, std::move(done)); });
    if (!error)
        return DeleteResult::succeeded();
    DeleteResult r = DeleteResult::failed(
        QStringLiteral("Pcloud: Error while deleting %1: %2").arg(job.step.target, error->message));
    r.alert = DeleteFrame::errorAlert(
        QStringLiteral("The shared file could not be deleted from pCloud: %1").arg(error->message));
    return r;
}

// ---- Box: the token refreshed first (under the connection's refresh lock), then the DELETE

DeleteResult deleteFromBox(const DeleteJob& job) {
    auto client = std::make_shared<BoxClient>(secret(job), secret(job, SecretKind::Refresh));
    // Box hands out a new refresh token with every refresh and retires the one sent; a stored
    // access token lasts an hour.
    const auto [refreshFailure] = await<std::optional<Error>>([&](auto done) {
        client->refreshTokenWithConnectionId(job.connectionKey, std::move(done));
    });
    if (refreshFailure)
        return DeleteResult::failed(
            QStringLiteral("Box: the access token could not be refreshed: %1")
                .arg(refreshFailure->message));
    const auto [error] = await<std::optional<Error>>(
        [&](auto done) { client->deleteFileWithId(job.step.target, std::move(done)); });
    if (!error)
        return DeleteResult::succeeded();
    return DeleteResult::failed(
        QStringLiteral("Box: Failed to delete %1: %2").arg(job.step.target, error->message));
}

// ---- Google Drive, older type: never signed in

DeleteResult deleteFromOlderDrive(const DeleteJob&) {
    // Connections of this type cannot sign in any more: none holds an account to delete with.
    return failedBeforeSending(
        QStringLiteral("Google Drive: the connection is not signed in; nothing was deleted"),
        alert("delete.driveSignedOut",
              QStringLiteral("You are no longer signed into Google Drive."),
              QStringLiteral("It seems that you are no longer signed in to Google Drive. "
                             "Please go to the connection preferences and sign in again.")));
}

} // namespace

void registerDriveDeleteMembers() {
    add("zoho", member(deleteFromZoho));
    add("koofr", member(deleteFromKoofr));
    add("kdrive", member(deleteFromKDrive));
    add("pcloud", member(deleteFromPcloud));
    add("box", member(deleteFromBox, true));
    add("drive", member(deleteFromOlderDrive));
    registerIcloudDeleteMember();
}

} // namespace sv

#include "providers/drives/DriveClients.h"

#include "providers/drives/BoxUploadTask.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxUploadTask.h"
#include "providers/drives/GoogleDriveRestClient.h"
#include "providers/drives/KDriveService.h"
#include "providers/drives/KoofrService.h"
#include "providers/drives/OneDriveUploadTask.h"
#include "providers/drives/WeTransferUploadTask.h"
#include "providers/drives/ZohoWorkDriveService.h"
#include "upload/dispatch/ProviderClients.h"

namespace sv {

void registerDriveClients() {
    ProviderClients::shared().update([](ProviderClientFactories& f) {
        f.koofr = [](const QString& apiKey, const QString& username,
                     ServiceProgressCallback progress) -> std::shared_ptr<DriveFileService> {
            return std::make_shared<KoofrService>(apiKey, username, std::move(progress));
        };
        f.kdrive = [](const QString& apiKey, const QString& driveId, const QString& folderName,
                      ServiceProgressCallback progress) -> std::shared_ptr<DriveFileService> {
            return std::make_shared<KDriveService>(apiKey, driveId, folderName,
                                                   std::move(progress));
        };
        f.zoho = [](const ZohoCredentials& credentials, ServiceProgressCallback progress,
                    ZohoConnectionUpdateCallback update) -> std::shared_ptr<ZohoService> {
            return std::make_shared<ZohoWorkDriveService>(credentials, std::move(progress),
                                                          std::move(update));
        };
        // The signed-in Dropbox account of a connection, its upload as the task.
        f.dropboxClientWithToken = [](const QString& uid) -> std::shared_ptr<ProviderTask> {
            auto client = DropboxAccounts::shared().clientWithToken(uid);
            return client ? std::make_shared<DropboxUploadTask>(std::move(client)) : nullptr;
        };
        f.googleDrive = [](const Dict& connection) -> std::shared_ptr<GoogleDriveClient> {
            return std::make_shared<GoogleDriveRestClient>(connection);
        };
        // The task table is shared with other providers: ours answer first, the rest go on.
        f.task = [previous = f.task](const QString& uploadMethod) -> std::shared_ptr<ProviderTask> {
            if (uploadMethod == QLatin1String("box"))
                return std::make_shared<BoxUploadTask>();
            if (uploadMethod == QLatin1String("wetransfer"))
                return std::make_shared<WeTransferUploadTask>();
            if (uploadMethod == QLatin1String("onedrive"))
                return std::make_shared<OneDriveUploadTask>();
            return previous ? previous(uploadMethod) : nullptr;
        };
    });
}

} // namespace sv

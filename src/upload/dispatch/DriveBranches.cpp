// The branches of the cloud drives: pCloud, Koofr, kDrive, Zoho WorkDrive, OneDrive, Box,
// WeTransfer, Dropbox, the WebDAV family (WebDAV, Nextcloud, Fastmail), Google Drive and iCloud
// Drive. Types marked "task" below run their client on the low-priority global queue.
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "store/services/FilenameTemplate.h"
#include "upload/StagingCopy.h"
#include "upload/Thumbnails.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"
#include "upload/dispatch/DriveBranchSteps.h"
#include "upload/dispatch/IcloudDriveBranch.h"
#include "upload/dispatch/ProviderBranchSteps.h"
#include "upload/dispatch/ProviderBranches.h"
#include "upload/dispatch/ProviderTexts.h"

#include <QFileInfo>

namespace sv::providerbranches {

namespace {

using Steps = std::shared_ptr<ProviderBranchSteps>;

// pCloud (task): the client answers on the main queue; after a user abort it is only stopped.
void pcloud(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    const QString token = s->secret();
    auto staged = s->stage(true);
    if (!staged)
        return;
    dispatch::global(dispatch::QoS::Low, [s, token, path = *staged] {
        const auto factory = ProviderClients::shared().factories().pcloud;
        auto client =
            factory ? factory(token, s->field(QStringLiteral("pcloud_hostname"))) : nullptr;
        if (!client)
            return s->failWithoutClient();
        client->uploadFileWithPath(
            path, QFileInfo(path).fileName(),
            [s, client](const std::optional<Error>& error, const QString& link,
                        const QString& fileId) {
                if (s->upload()->isAborted()) {
                    client->cancelAllOperations();
                    return;
                }
                if (error)
                    return s->fail(error->message);
                BranchResult r;
                r.url = link;
                r.directUrl = link;
                r.uploadedTo = fileId;
                s->succeed(r);
            },
            s->clientProgress(client));
    });
}

// The end of a Koofr, kDrive or Zoho WorkDrive upload: the link, and the service's fourth value
// as where the file lives.
ServiceUploadCompletion driveServiceEnd(const Steps& s, std::shared_ptr<void> client) {
    return [s, client](bool ok, const QString& message, const QString& link, const QString& value) {
        if (!ok)
            return s->fail(message);
        BranchResult r;
        r.url = link;
        r.directUrl = link;
        r.uploadedTo = value;
        s->succeed(r);
    };
}

void koofr(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    auto staged = s->stage(false);
    if (!staged)
        return;
    const auto factory = ProviderClients::shared().factories().koofr;
    auto client =
        factory ? factory(s->secret(), s->field(QStringLiteral("username")), s->serviceProgress())
                : nullptr;
    if (!client)
        return s->failWithoutClient();
    client->uploadFileWithFilename(s->remoteName(), *staged, driveServiceEnd(s, client));
}

void kdrive(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    auto staged = s->stage(false);
    if (!staged)
        return;
    const auto factory = ProviderClients::shared().factories().kdrive;
    auto client = factory ? factory(s->secret(), s->field(QStringLiteral("driveId")),
                                    s->field(QStringLiteral("folderName")), s->serviceProgress())
                          : nullptr;
    if (!client)
        return s->failWithoutClient();
    client->uploadFileWithFilename(s->remoteName(), *staged, driveServiceEnd(s, client));
}

void zoho(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    auto staged = s->stage(false);
    if (!staged)
        return;
    ZohoCredentials credentials;
    credentials.accessToken = s->secret();
    credentials.refreshToken = s->secret(SecretKind::Refresh);
    credentials.domain = s->field(QStringLiteral("zoho_domain"));
    credentials.apiDomain = s->field(QStringLiteral("zoho_apiDomain"));
    credentials.expiry = s->context().connection.value(QStringLiteral("zoho_expiry"));
    const auto factory = ProviderClients::shared().factories().zoho;
    const QString key = s->context().connectionKey;
    auto client = factory ? factory(credentials, s->serviceProgress(),
                                    [key](const QString& token, const QVariant& expiry) {
                                        drivesteps::storeZohoToken(key, token, expiry);
                                    })
                          : nullptr;
    if (!client)
        return s->failWithoutClient();
    client->regenerateTokenWithCompletion(
        [s, client, path = *staged](bool ok, const QString& error) {
            if (!ok)
                return s->failWithTitle(providertexts::zohoRefreshFailed(), error);
            client->uploadFileWithPath(path, driveServiceEnd(s, client));
        });
}

// OneDrive, Box, WeTransfer (tasks on a staged copy kept as `tempFilePath`).
void stagedTask(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    ProviderTaskRequest request = drivesteps::request(*s);
    if (s->type() == QLatin1String("wetransfer")) {
        request.apiKey = s->secret();
    } else {
        request.accessToken = s->secret();
        request.refreshToken = s->secret(SecretKind::Refresh);
    }
    auto staged = s->stage(true);
    if (!staged)
        return;
    request.path = *staged;
    dispatch::global(dispatch::QoS::Low, [s, request] {
        const auto factory = ProviderClients::shared().factories().task;
        drivesteps::run(s, factory ? factory(s->type()) : nullptr, request);
    });
}

void dropbox(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    const QString uid = s->field(QStringLiteral("dropbox_uid"));
    const auto factory = ProviderClients::shared().factories().dropboxClientWithToken;
    if (!factory)
        return s->failWithoutClient();
    std::shared_ptr<ProviderTask> client = factory(uid);
    if (!client)
        return s->endWithoutDropboxSession();
    ProviderTaskRequest request = drivesteps::request(*s);
    request.directLink =
        dict::getBool(s->context().connection, QStringLiteral("dropbox_directlink"));
    auto staged = s->stage(true);
    if (!staged)
        return;
    request.path = *staged;
    dispatch::global(dispatch::QoS::Low,
                     [s, client, request] { drivesteps::run(s, client, request); });
}

void webdavFamily(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    UploadContext& c = s->context();
    if (s->type() == QLatin1String("nextcloud")) {
        c.flags.landingPage = false; // Nextcloud links go to its own share page
        c.landingPageTemplate.clear();
    }
    const auto factory = ProviderClients::shared().factories().webdav;
    auto client = factory ? factory(s->type(), c.connection) : nullptr;
    if (!drivesteps::renameForSpaces(*s))
        return;
    ProviderTaskRequest request = drivesteps::request(*s);
    request.path = c.pathToUpload;
    dispatch::global(dispatch::QoS::Low,
                     [s, client, request] { drivesteps::run(s, client, request); });
}

void googleDrive(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    const auto factory = ProviderClients::shared().factories().googleDrive;
    std::shared_ptr<GoogleDriveClient> client =
        factory ? factory(s->context().connection) : nullptr;
    if (client)
        client->setSshUpload(s->upload());
    ProviderTaskRequest request = drivesteps::request(*s);
    request.path = s->context().pathToUpload;
    dispatch::global(dispatch::QoS::Low,
                     [s, client, request] { drivesteps::run(s, client, request); });
}

} // namespace

void registerDriveBranches() {
    auto& registry = UploadBranchRegistry::shared();
    registry.registerBranch(QStringLiteral("pcloud"), &pcloud);
    registry.registerBranch(QStringLiteral("koofr"), &koofr);
    registry.registerBranch(QStringLiteral("kdrive"), &kdrive);
    registry.registerBranch(QStringLiteral("zoho"), &zoho);
    for (const char* type : {"onedrive", "box", "wetransfer"})
        registry.registerBranch(QString::fromLatin1(type), &stagedTask);
    registry.registerBranch(QStringLiteral("dropbox"), &dropbox);
    for (const char* type : {"webdav", "nextcloud", "fastmail"})
        registry.registerBranch(QString::fromLatin1(type), &webdavFamily);
    registry.registerBranch(QStringLiteral("drive2"), &googleDrive);
    registry.registerBranch(QStringLiteral("icloud"), &icloudDrive);
}

} // namespace sv::providerbranches

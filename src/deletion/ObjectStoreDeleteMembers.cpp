#include "deletion/ObjectStoreDeleteMembers.h"

#include "deletion/DeleteFrame.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureUploadBranch.h"
#include "transports/b2/VXB2Client.h"
#include "transports/bunny/BunnyService.h"
#include "transports/gcs/GoogleCloudStorageClient.h"
#include "transports/rackspace/RackspaceCloudFiles.h"

#include <future>

namespace sv {

namespace {

QString secretFor(const DeleteJob& job, const char* word) {
    const auto secret = Keyring::shared().read(
        kKeyringService,
        QStringLiteral("connection-%1-%2").arg(job.connectionKey, QLatin1String(word)));
    return secret && secret->has_value() ? **secret : QString();
}

QString field(const DeleteJob& job, const char* name) {
    return dict::getString(job.connection, QString::fromLatin1(name));
}

Alert alertWith(const char* id, const QString& title, const QString& text) {
    Alert a = DeleteFrame::errorAlert(text);
    a.identifier = QString::fromLatin1(id);
    a.title = title;
    return a;
}

DeleteMember member(std::function<DeleteResult(const DeleteJob&)> work, bool silentWhenAborted,
                    const QString& successWord = {}) {
    DeleteMember m;
    m.work = std::move(work);
    m.silentWhenAborted = silentWhenAborted;
    if (!successWord.isEmpty())
        m.provider = [successWord](const DeleteJob&) { return successWord; };
    return m;
}

// ---- Azure: one blob DELETE through the container address with its token

DeleteResult deleteFromAzure(const DeleteJob& job) {
    const QString address = AzureUploadBranch::containerAddress(
        field(job, "azure_storageAccount").trimmed(), field(job, "azure_container").trimmed(),
        field(job, "azure_domain").trimmed(),
        dict::getBool(job.connection, QStringLiteral("azure_ssl")),
        secretFor(job, "azure").trimmed());
    DeleteResult failure;
    failure.alert = DeleteFrame::errorAlert(DeleteFrame::failureText(QStringLiteral("Azure")));
    auto container = AzureContainer::open(address);
    const Status removed =
        container ? container->remove(job.step.target) : Status(container.error());
    if (removed)
        return DeleteResult::succeeded();
    failure.log = QStringLiteral("Failed to connect to Azure: %1").arg(removed.error().message);
    return failure;
}

// ---- Backblaze B2: authorise, delete the file version, leave the registry

DeleteResult deleteFromB2(const DeleteJob& job) {
    using Answer = std::pair<std::shared_ptr<VXB2Client>, QString>;
    auto authorised = std::make_shared<std::promise<Answer>>();
    std::future<Answer> client = authorised->get_future();
    VXB2Client::clientWithAccountId(
        field(job, "b2_accountId"), secretFor(job, "b2"), field(job, "b2_bucketId"),
        field(job, "b2_bucketName"),
        [authorised](std::shared_ptr<VXB2Client> c, const QString& text) {
            authorised->set_value({std::move(c), text});
        });
    const Answer answer = client.get();
    if (!answer.first)
        return DeleteResult::failed(
            QStringLiteral("Backblaze B2 did not authorise the account: %1").arg(answer.second));

    using Deleted = std::pair<std::optional<Error>, QString>;
    auto done = std::make_shared<std::promise<Deleted>>();
    std::future<Deleted> deleted = done->get_future();
    answer.first->deleteFileWithIdentifier(
        job.step.target, job.step.name,
        [done](const std::optional<Error>& error, const QString& text) {
            done->set_value({error, text});
        });
    const Deleted outcome = deleted.get();
    VXB2Client::sharedClient().deleteClient(answer.first);
    if (!outcome.first)
        return DeleteResult::succeeded();
    DeleteResult r = DeleteResult::failed(
        QStringLiteral("Failed to delete %1 from Backblaze B2: %2")
            .arg(job.step.name,
                 outcome.first->message.isEmpty() ? outcome.second : outcome.first->message));
    const QString title = DeleteFrame::failureText(QStringLiteral("Backblaze B2"));
    r.alert = alertWith("delete.b2Refused", title, outcome.second);
    return r;
}

// ---- Google Cloud Storage: the page client's DELETE

DeleteResult deleteFromGoogleCloud(const DeleteJob& job) {
    GoogleCloudStorageClient client(job.connection);
    const PageClientDeleteResult result = client.deleteFileWithIdentifier(job.step.target);
    if (!result.error)
        return DeleteResult::succeeded();
    return DeleteResult::failed(
        QStringLiteral("%1: %2").arg(result.message, result.error->message));
}

// ---- Bunny Storage: DELETE with the zone's access key

DeleteResult deleteFromBunny(const DeleteJob& job) {
    const BunnyService service(
        secretFor(job, "bunny").trimmed(), field(job, "storageZoneName").trimmed(),
        field(job, "region").trimmed(), field(job, "pullZoneHost"), [](double) { return true; });
    using Outcome = std::pair<bool, QString>;
    auto done = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> outcome = done->get_future();
    service.deleteFileWithRemotePath(job.step.target, [done](bool ok, const QString& message) {
        done->set_value({ok, message});
    });
    const Outcome result = outcome.get();
    if (result.first)
        return DeleteResult::succeeded();
    SV_LOG_ERROR(QStringLiteral("Bunny Error: Failed to delete file"));
    DeleteResult r = DeleteResult::failed(result.second);
    r.alert = alertWith("delete.bunnyRefused",
                        QStringLiteral("The shared file could not be deleted from Bunny."),
                        result.second);
    return r;
}

// ---- Rackspace Cloud Files: sign in, find the container and its CDN side, delete, purge

DeleteResult rackspaceFailure(const QString& text, bool evenWhenAborted = false) {
    DeleteResult r = DeleteResult::failed(QStringLiteral("Rackspace Cloud Files: %1").arg(text));
    r.alert = alertWith("delete.rackspace",
                        QStringLiteral("Unable to delete file from Rackspace Cloud Files."), text);
    r.reportWhenAborted = evenWhenAborted;
    return r;
}

QString described(const Error& error) {
    return error.message.isEmpty()
               ? QStringLiteral("The server refused the request (HTTP %1).").arg(error.code)
               : error.message;
}

DeleteResult deleteFromRackspace(const DeleteJob& job) {
    const QString container = field(job, "rackspace_container");
    RackspaceCloudFiles client(field(job, "rackspace_region") == QLatin1String("uk")
                                   ? RackspaceCloudFiles::Provider::UK
                                   : RackspaceCloudFiles::Provider::US,
                               field(job, "rackspace_username"), secretFor(job, "rackspace"));
    if (Status signedIn = client.authenticate(); !signedIn)
        return rackspaceFailure(described(signedIn.error()));
    const auto containers = client.containers();
    if (!containers)
        return rackspaceFailure(described(containers.error()));
    if (std::none_of(containers->cbegin(), containers->cend(),
                     [&](const RackspaceContainer& c) { return c.name == container; }))
        return rackspaceFailure(QStringLiteral("The given container '%1' does not exist in your "
                                               "Rackspace Cloud Files containers.")
                                    .arg(container),
                                true);
    const auto cdn = client.cdnContainers();
    if (!cdn)
        return rackspaceFailure(described(cdn.error()));
    if (std::none_of(cdn->cbegin(), cdn->cend(), [&](const RackspaceCdnContainer& c) {
            return c.name == container && c.cdnEnabled;
        }))
        return rackspaceFailure(QStringLiteral("The given container '%1' does not exist in your "
                                               "Rackspace Cloud Files Public CDN containers.")
                                    .arg(container),
                                true);
    if (Status removed = client.deleteObject(container, job.step.target); !removed)
        return rackspaceFailure(
            QStringLiteral("The shared file could not be deleted from Rackspace Cloud Files: %1")
                .arg(described(removed.error())));
    // The purge only speeds up what the CDN's expiry does anyway: its outcome is logged.
    if (Status purged = client.purgeFromCdn(container, job.step.target); purged)
        SV_LOG_INFO(QStringLiteral("Object successfully purged from CDN"));
    else
        SV_LOG_WARNING(
            QStringLiteral("Failed to purge object from CDN: %1").arg(described(purged.error())));
    return DeleteResult::succeeded();
}

} // namespace

void registerObjectStoreDeleteMembers() {
    auto add = [](const char* type, DeleteMember m) {
        const QString t = QString::fromLatin1(type);
        DeleteMembers::registerMember(t, DeletePlanner::operationFor(t), std::move(m));
    };
    add("azure", member(deleteFromAzure, false, QStringLiteral("Microsoft Azure")));
    add("b2", member(deleteFromB2, false));
    add("googlecloud", member(deleteFromGoogleCloud, true));
    add("bunny", member(deleteFromBunny, false));
    add("rackspace", member(deleteFromRackspace, true));
    registerCloudDeleteMember();
}

} // namespace sv

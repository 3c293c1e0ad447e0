#include "providers/drives/OneDriveUploadTask.h"

#include "platform/Dispatch.h"
#include "providers/drives/OneDriveClient.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>

namespace sv {

namespace {

const QString kRefreshFailed = QStringLiteral("Unable to get access key for OneDrive.");
const QString kUploadFailed = QStringLiteral("Unable to upload file to OneDrive");
const QString kLinkFailed = QStringLiteral("Unable to create sharable link to OneDrive file.");

using Completion = std::function<void(const ProviderTaskOutcome&)>;

void fail(const Completion& completion, const QString& title, const OneDriveClient::Failure& e) {
    completion(ProviderTaskOutcome::failure(title, e ? describedError(*e) : QString()));
}

} // namespace

QString OneDriveUploadTask::partFailureTitle(int code) {
    switch (code) {
    case 507:
        return kUploadFailed + QStringLiteral(": Insufficient Storage. Please make sure you have "
                                              "enough space in your OneDrive account.");
    case 401:
        return kUploadFailed + QStringLiteral(": Unauthorized. Please make sure you are still "
                                              "logged in to your OneDrive account.");
    case 503:
        return kUploadFailed +
               QStringLiteral(": Service Unavailable. Microsoft reported that OneDrive is "
                              "currently not ready to receive files. Please try again.");
    default:
        return kUploadFailed;
    }
}

void OneDriveUploadTask::start(const ProviderTaskRequest& request, Completion completion) {
    auto client = std::make_shared<OneDriveClient>(request.accessToken, request.refreshToken);
    if (request.progress) {
        std::weak_ptr<OneDriveClient> weak = client;
        ServiceProgressCallback progress = request.progress;
        client->setProgressCallback([weak, progress](double fraction) {
            if (!progress(fraction))
                if (auto c = weak.lock())
                    c->cancelAllOperations();
        });
    }
    const QString path = request.path;
    const qint64 size = request.fileSize;
    const std::shared_ptr<VXSSHUpload> upload = request.upload;
    client->refreshTokenWithConnectionId(
        request.context.connectionKey, [=](const OneDriveClient::Failure& error) {
            if (error)
                return fail(completion, kRefreshFailed, error);
            client->drive([=](const OneDriveClient::Failure& error, const QString& driveId) {
                if (error || driveId.isEmpty())
                    return fail(completion, kUploadFailed, error);
                // The item is shared once its bytes are there.
                const OneDriveClient::UploadDone uploaded =
                    [=](const OneDriveClient::Failure& error, const QString&,
                        const QString& itemId) {
                        // A stopped upload ends here; the abort has cleaned up.
                        if (upload && upload->isAborted())
                            return completion(ProviderTaskOutcome::failure({}, {}));
                        if (error)
                            return fail(completion, partFailureTitle(error->code), error);
                        client->shareLinkForFileWithId(
                            itemId, [=](const OneDriveClient::Failure& error, const QString& link) {
                                if (error)
                                    return fail(completion, kLinkFailed, error);
                                ProviderTaskOutcome o;
                                o.success = true;
                                o.link = link;
                                o.identifier = itemId;
                                completion(o);
                            });
                    };
                const QString name = QFileInfo(path).fileName();
                // An upload session takes no file without bytes.
                if (size == 0)
                    return client->uploadEmptyFile(name, driveId, uploaded);
                client->createTransferWithFile(
                    name, driveId,
                    [=](const OneDriveClient::Failure& error, const QString& uploadUrl) {
                        if (error)
                            return fail(completion, kUploadFailed, error);
                        dispatch::global(dispatch::QoS::Default, [=] {
                            client->uploadWithPath(path, size, OneDriveClient::kChunkSize,
                                                   uploadUrl, uploaded);
                        });
                    });
            });
        });
}

} // namespace sv

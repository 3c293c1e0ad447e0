#include "providers/drives/BoxUploadTask.h"

#include "providers/drives/BoxClient.h"

#include <QFileInfo>

namespace sv {

namespace {

const QString kRefreshFailed = QStringLiteral("Unable to get access key for Box.");
const QString kSingleFailed = QStringLiteral("Unable to upload file to Box.");
const QString kSessionFailed = QStringLiteral("Unable to upload file to Box");
const QString kLinkFailed = QStringLiteral("Unable to create sharable link to Box file.");

using Completion = std::function<void(const ProviderTaskOutcome&)>;

void fail(const Completion& completion, const QString& title, const BoxClient::Failure& error) {
    completion(ProviderTaskOutcome::failure(title, error ? describedError(*error) : QString()));
}

void linkAndFinish(const std::shared_ptr<BoxClient>& client, const QString& fileId,
                   const Completion& completion) {
    client->shareLinkForFileWithId(
        fileId, [client, fileId, completion](const BoxClient::Failure& error, const QString& link) {
            if (error)
                return fail(completion, kLinkFailed, error);
            ProviderTaskOutcome o;
            o.success = true;
            o.link = link;
            o.identifier = fileId;
            completion(o);
        });
}

} // namespace

void BoxUploadTask::start(const ProviderTaskRequest& request, Completion completion) {
    auto client = std::make_shared<BoxClient>(request.accessToken, request.refreshToken);
    if (request.progress) {
        std::weak_ptr<BoxClient> weak = client;
        ServiceProgressCallback progress = request.progress;
        client->setProgressCallback([weak, progress](double fraction) {
            if (!progress(fraction))
                if (auto c = weak.lock())
                    c->cancelAllOperations();
        });
    }
    const QString path = request.path;
    const QString name = QFileInfo(path).fileName();
    const qint64 size = request.fileSize;
    client->refreshTokenWithConnectionId(
        request.context.connectionKey,
        [client, path, name, size, completion](const BoxClient::Failure& error) {
            if (error)
                return fail(completion, kRefreshFailed, error);
            client->drive([client, path, name, size, completion](const BoxClient::Failure& error,
                                                                 const QString& folderId) {
                if (error || folderId.isEmpty())
                    return fail(completion, kSingleFailed, error);
                if (size <= BoxClient::kSingleRequestLimit) {
                    client->uploadWithPath(
                        path, folderId, name, size,
                        [client, completion](const BoxClient::Failure& error, const QString& id) {
                            if (error)
                                return fail(completion, kSingleFailed, error);
                            linkAndFinish(client, id, completion);
                        });
                    return;
                }
                client->createTransferWithFile(
                    name, size, folderId,
                    [client, path, size, completion](const BoxClient::Failure& error,
                                                     const BoxClient::Session& session) {
                        if (error)
                            return fail(completion, kSessionFailed, error);
                        client->uploadSession(path, size, session,
                                              [client, completion](const BoxClient::Failure& error,
                                                                   const QString& id) {
                                                  if (error)
                                                      return fail(completion, kSessionFailed,
                                                                  error);
                                                  linkAndFinish(client, id, completion);
                                              });
                    });
            });
        });
}

} // namespace sv

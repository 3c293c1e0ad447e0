#include "providers/drives/WeTransferUploadTask.h"

#include "providers/drives/BoxClient.h"
#include "providers/drives/WeTransferClient.h"

#include <QFileInfo>

namespace sv {

namespace {

using Completion = std::function<void(const ProviderTaskOutcome&)>;

void fail(const Completion& completion, const Error& error) {
    completion(ProviderTaskOutcome::failure(QStringLiteral("Unable to upload file to WeTransfer"),
                                            describedError(error)));
}

} // namespace

void WeTransferUploadTask::start(const ProviderTaskRequest& request, Completion completion) {
    auto client = std::make_shared<WeTransferClient>(request.apiKey);
    if (request.progress) {
        std::weak_ptr<WeTransferClient> weak = client;
        ServiceProgressCallback progress = request.progress;
        client->setProgressCallback([weak, progress](double fraction) {
            if (!progress(fraction))
                if (auto c = weak.lock())
                    c->cancelAllOperations();
        });
    }
    const QString path = request.path;
    client->authorize([client, path, completion](const WeTransferClient::Failure& error) {
        if (error)
            return fail(completion, *error);
        const QFileInfo file(path);
        const qint64 size = file.size();
        client->createTransferWithFile(
            file.fileName(), size,
            [client, path, size, completion](const WeTransferClient::Failure& error,
                                             const WeTransferClient::Transfer& transfer) {
                if (error)
                    return fail(completion, *error);
                client->uploadWithPath(path, size, transfer,
                                       [client, completion](const WeTransferClient::Failure& error,
                                                            const QString& link) {
                                           if (error)
                                               return fail(completion, *error);
                                           ProviderTaskOutcome o;
                                           o.success = true;
                                           o.link = link;
                                           completion(o);
                                       });
            });
    });
}

} // namespace sv

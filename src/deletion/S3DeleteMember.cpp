#include "deletion/S3DeleteMember.h"

#include "deletion/DeleteFrame.h"
#include "transports/s3/OstrelS3Manager.h"
#include "transports/s3family/S3FamilySetup.h"
#include "transports/s3family/S3FamilyType.h"
#include "upload/UploadFileFacts.h"

#include <future>

namespace sv {

Status configureS3Delete(const QString& uploadType, const ConnectionFields& fields,
                         OstrelS3RequestSerializer& signer) {
    const Result<S3FamilySetup> setup = S3FamilySetup::resolve(uploadType, fields);
    if (!setup)
        return setup.error();
    setup->configure(signer);
    if (setup->type.deletePathStyle)
        signer.setUseNoSubdomain(*setup->type.deletePathStyle);
    return {};
}

namespace {

DeleteResult deleteObject(const DeleteJob& job) {
    // The object store's secret key, whatever the connection's type is now.
    const ConnectionFields fields =
        readConnectionFields(job.connection, job.connectionKey, QStringLiteral("s3"));
    auto manager = std::make_shared<OstrelS3Manager>(fields.s3AccessKey, fields.s3SecretKey);
    if (Status configured = configureS3Delete(job.uploadType, fields, manager->requestSerializer());
        !configured)
        return DeleteResult::failed(
            QStringLiteral("Failed to delete file: %1").arg(configured.error().message));

    // The worker belongs to this deletion: it waits for the client's one answer.
    auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> outcome = answer->get_future();
    manager->deleteObject(
        job.step.target, [answer](const S3Response&) { answer->set_value(QString()); },
        [answer](const S3Failure& failure) {
            answer->set_value(failure.error.message.isEmpty() ? QStringLiteral("the request failed")
                                                              : failure.error.message);
        });
    const QString error = outcome.get();
    if (error.isEmpty())
        return DeleteResult::succeeded();
    return DeleteResult::failed(QStringLiteral("Failed to delete file: %1").arg(error));
}

} // namespace

void registerS3DeleteMembers() {
    for (const S3FamilyType& type : S3FamilyTypes::all()) {
        DeleteMember member;
        member.work = deleteObject;
        member.silentWhenAborted = true;
        DeleteMembers::registerMember(
            type.uploadMethod, DeletePlanner::operationFor(type.uploadMethod), std::move(member));
    }
}

} // namespace sv

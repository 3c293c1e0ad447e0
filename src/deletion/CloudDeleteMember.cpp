// The delete member of the former hosted storage ("svcloud"): the service's DELETE with fresh
// temporary keys when the stored ones ran out. Its notices ignore omitDeletionNotification:
// the success notification follows only the notifications setting, and failures always alert.

#include "deletion/DeleteFrame.h"
#include "deletion/ObjectStoreDeleteMembers.h"
#include "links/VXSVCloudManager.h"
#include "platform/Log.h"

#include <future>

namespace sv {

namespace {

Alert cloudAlert(const char* id, const QString& title, const QString& text) {
    Alert a = DeleteFrame::errorAlert(text);
    a.identifier = QString::fromLatin1(id);
    a.title = title;
    return a;
}

DeleteResult failedAlways(const QString& log, Alert alert) {
    DeleteResult r = DeleteResult::failed(log);
    r.event = false;
    r.alert = std::move(alert);
    r.alertAlways = true;
    return r;
}

// Waits on the worker for a completion the manager calls on the main queue.
std::optional<Error> wait(const std::function<void(VXSVCloudManager::ErrorCompletion)>& call) {
    auto done = std::make_shared<std::promise<std::optional<Error>>>();
    std::future<std::optional<Error>> outcome = done->get_future();
    call([done](const std::optional<Error>& error) { done->set_value(error); });
    return outcome.get();
}

DeleteResult deleteFromCloud(const DeleteJob& job) {
    const auto manager = VXSVCloudManager::initWithConnection(job.connection);
    if (!manager)
        return failedAlways(QStringLiteral("SVCloud: the connection is not a Skyvessel Cloud one"),
                            DeleteFrame::errorAlert(QStringLiteral(
                                "The shared file could not be deleted from Skyvessel Cloud.")));
    if (!manager->hasValidCredentials()) {
        SV_LOG_INFO(QStringLiteral("SVCloud: Invalid credentials, updating..."));
        if (const auto error = wait([&](auto done) { manager->fetchUploadKeys(done); }))
            return failedAlways(
                QStringLiteral("SVCloud: Error while fetching upload keys: %1").arg(error->message),
                cloudAlert("delete.cloudKeys",
                           QStringLiteral("Unable to upload to Skyvessel Cloud."),
                           QStringLiteral("Skyvessel could not fetch upload credentials from "
                                          "Skyvessel Cloud. Last error message received: %1")
                               .arg(error->message)));
    }
    const QString& key = job.step.target;
    if (const auto error = wait([&](auto done) { manager->deleteFile(key, done); }))
        return failedAlways(
            QStringLiteral("SVCloud: Error while deleting %1: %2").arg(key, error->message),
            DeleteFrame::errorAlert(QStringLiteral("The shared file could not be deleted from "
                                                   "Skyvessel Cloud: %1")
                                        .arg(error->message)));
    return DeleteResult::succeeded();
}

} // namespace

void registerCloudDeleteMember() {
    DeleteMember m;
    m.work = deleteFromCloud;
    m.noticesIgnoreOmit = true;
    DeleteMembers::registerMember(QStringLiteral("svcloud"),
                                  DeletePlanner::operationFor(QStringLiteral("svcloud")),
                                  std::move(m));
}

} // namespace sv

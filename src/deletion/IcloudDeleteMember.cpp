// The delete member of iCloud Drive: the record's copy is removed from the document container's
// "Documents" folder on this computer. Only a path that, with every symbolic link and ".." of
// it resolved, lies below that folder is removed; anything else (the container's own root
// included) ends in the member's alert and stays. A copy that is gone already counts as
// deleted; any other removal error is a failure.

#include "deletion/DriveDeleteMembers.h"
#include "deletion/MemberSupport.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UbiquityContainer.h"

#include <QUrl>

namespace sv {

namespace {

using namespace deletemember;

// The member's own alerts: no error icon, no event, none with omitDeletionNotification.
DeleteResult ownAlert(const char* id, const QString& log, const QString& title,
                      const QString& text) {
    DeleteResult r = DeleteResult::failed(log);
    r.event = false;
    r.icon = false;
    r.alert = alert(id, title, text, QStringLiteral("Dismiss"));
    return r;
}

DeleteResult deleteFromIcloud(const DeleteJob& job) {
    const std::optional<QString> container = UbiquityContainer::shared().containerUrl();
    if (!container)
        return ownAlert("delete.icloudMissing",
                        QStringLiteral("iCloud Drive: the document container is not available"),
                        QStringLiteral("Could not get iCloud Drive URL from filesystem."),
                        QStringLiteral("Are you logged into iCloud and is iCloud Drive enabled?"));
    const QString documents = *container + QStringLiteral("/Documents");
    const QString& path = job.step.target;
    if (path.isEmpty() || !paths::isInside(path, documents))
        return ownAlert(
            "delete.icloudOutside",
            QStringLiteral("%1 is not in %2").arg(path, QUrl::fromLocalFile(documents).toString()),
            QStringLiteral("The file to be deleted is not in your iCloud Drive."),
            QStringLiteral("This error should not occur. Please reach out to the "
                           "support with the log file attached."));
    const Status removed = UbiquityContainer::shared().removeItem(path);
    SV_LOG_INFO(QStringLiteral("iCloud Drive delete %1: %2")
                    .arg(QUrl::fromLocalFile(path).toString(),
                         removed ? QStringLiteral("(null)") : removed.error().message));
    if (removed)
        return DeleteResult::succeeded();
    return DeleteResult::failed(QStringLiteral("iCloud Drive: %1 could not be removed: %2")
                                    .arg(path, removed.error().message));
}

} // namespace

void registerIcloudDeleteMember() {
    add("icloud", member(deleteFromIcloud));
}

} // namespace sv

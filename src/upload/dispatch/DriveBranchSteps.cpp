#include "upload/dispatch/DriveBranchSteps.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"
#include "store/services/FilenameTemplate.h"
#include "upload/StagingCopy.h"
#include "upload/VXSSHUpload.h"
#include "upload/dispatch/ProviderTexts.h"

#include <QFileInfo>

namespace sv::drivesteps {

namespace {

bool isWebDavFamily(const QString& type) {
    return type == QLatin1String("webdav") || type == QLatin1String("nextcloud") ||
           type == QLatin1String("fastmail");
}

// The payload of a task's success, by type.
BranchResult resultOf(const QString& type, const ProviderTaskOutcome& o, const UploadContext& c) {
    BranchResult r;
    r.url = o.link;
    r.directUrl = o.directLink.isEmpty() ? o.link : o.directLink;
    r.stagedPath = o.stagedPath;
    if (type == QLatin1String("onedrive")) {
        r.extras.insert(QStringLiteral("onedrive_fileid"), o.identifier);
    } else if (type == QLatin1String("box")) {
        r.extras.insert(QStringLiteral("box_fileId"), o.identifier);
    } else if (type == QLatin1String("dropbox")) {
        r.uploadedTo = o.remotePath;
        r.extras.insert(QStringLiteral("dropbox_uid"),
                        dict::getString(c.connection, QStringLiteral("dropbox_uid")));
    } else if (isWebDavFamily(type)) {
        r.uploadedTo = o.remotePath;
        r.extras.insert(QStringLiteral("driveIdentifier"), o.identifier);
        if (!o.landingPageFolder.isEmpty())
            r.extras.insert(QStringLiteral("landingPageFolder"), o.landingPageFolder);
    } else if (type == QLatin1String("drive2")) {
        r.uploadedTo = o.remotePath;
        r.extras.insert(QStringLiteral("driveIdentifier"), o.identifier);
    }
    return r;
}

} // namespace

ProviderTaskRequest request(const ProviderBranchSteps& steps) {
    ProviderTaskRequest r;
    r.upload = steps.upload();
    r.context = steps.context();
    r.name = steps.context().preparedName;
    r.extension = steps.context().extension;
    r.fileSize = steps.context().fileSize;
    r.progress = steps.serviceProgress();
    return r;
}

void run(const std::shared_ptr<ProviderBranchSteps>& steps, std::shared_ptr<ProviderTask> task,
         const ProviderTaskRequest& request) {
    if (!task)
        return steps->failWithoutClient();
    task->start(request, [steps, task](const ProviderTaskOutcome& outcome) {
        if (!outcome.success) {
            const QString title = outcome.failureTitle.isEmpty()
                                      ? providertexts::forType(steps->type()).failureTitle
                                      : outcome.failureTitle;
            return steps->failWithTitle(title, outcome.failureText);
        }
        steps->succeed(resultOf(steps->type(), outcome, steps->context()));
    });
}

QString spaceReplacement(qint64 setting) {
    if (setting == 1)
        return QStringLiteral("_");
    if (setting == 2)
        return QStringLiteral("+");
    return QStringLiteral("-");
}

bool renameForSpaces(ProviderBranchSteps& steps) {
    UploadContext& c = steps.context();
    if (c.preparedName.contains(QLatin1Char(' '))) {
        const QString replacement = spaceReplacement(
            UserDefaults::standard().integerForKey(QStringLiteral("filenameSpaceReplacement")));
        c.preparedName.replace(QLatin1Char(' '), replacement);
    }
    // With a landing page the task stages the file beside the page itself.
    if (c.flags.landingPage)
        return true;
    const bool sendsConverted = c.pathToUpload == c.convertedPath;
    SV_LOG_INFO(
        QStringLiteral("staging %1 as %2")
            .arg(c.pathToUpload, StagingCopy::folder() + QLatin1Char('/') + steps.remoteName()));
    auto staged = steps.stage(true);
    if (!staged)
        return false;
    c.pathToUpload = *staged;
    if (sendsConverted)
        c.convertedPath = *staged;
    return true;
}

void storeZohoToken(const QString& connectionKey, const QString& token, const QVariant& expiry) {
    dispatch::mainOrNow([connectionKey, token, expiry] {
        const Dict record{{QStringLiteral("key"), connectionKey},
                          {QStringLiteral("uploadMethod"), QStringLiteral("zoho")}};
        if (const Status saved = ConnectionSecrets::standard().write(record, token); !saved) {
            SV_LOG_ERROR(QStringLiteral("The new Zoho WorkDrive token could not be stored: %1")
                             .arg(saved.error().message));
            AlertService::shared()->show(providertexts::zohoTokenNotStored(saved.error().message));
        }
        const Status updated =
            VXCoreDataService::sharedInstance().updateConnections([&](Dict& connections, QString&) {
                if (!connections.contains(connectionKey))
                    return Status(); // removed meanwhile: nothing to update
                Dict current = connections.value(connectionKey).toMap();
                current.insert(QStringLiteral("zoho_expiry"), expiry);
                connections.insert(connectionKey, current);
                return Status();
            });
        if (!updated)
            SV_LOG_ERROR(QStringLiteral("The new Zoho WorkDrive expiry could not be stored: %1")
                             .arg(updated.error().message));
    });
}

} // namespace sv::drivesteps

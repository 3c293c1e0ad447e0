#include "transports/b2/B2UploadBranch.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "transports/ObjectStoreSteps.h"
#include "transports/b2/B2Texts.h"
#include "transports/b2/VXB2Client.h"
#include "upload/StagingCopy.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

namespace sv {

namespace {

struct B2Job {
    std::shared_ptr<VXSSHUpload> upload;
    UploadContext context;
    QString bucket; // B
    QString pageName;
    QString fileName; // N.E
    objectstore::Staged staged;
};

void dropClient(const std::shared_ptr<VXB2Client>& client) {
    client->cancelAllOperations();
    VXB2Client::sharedClient().deleteClient(client);
}

// The failure of a transfer: after an abort only the client goes.
void failTransfer(const B2Job& job, const std::shared_ptr<VXB2Client>& client,
                  const B2UploadResult& result) {
    if (!job.upload->isAborted()) {
        SV_LOG_ERROR(QStringLiteral("error: %1")
                         .arg(result.error ? result.error->message : result.errorText));
        UploadCompletion::fail(job.upload, b2texts::uploadAlertTitle(), result.errorText);
    }
    dropClient(client);
}

VXB2Client::ProgressCallback fileProgress(const std::shared_ptr<VXSSHUpload>& upload,
                                          const std::weak_ptr<VXB2Client>& weak) {
    return [upload, weak](double fraction) {
        if (UploadCompletion::progress(*upload, fraction))
            return;
        if (auto client = weak.lock())
            dropClient(client);
    };
}

// What the end of the upload keeps of a stored file, linked by `url`.
BranchResult storedFile(const B2Job& job, const B2UploadResult& r, const QString& url,
                        const QString& directUrl) {
    BranchResult result;
    result.url = url;
    result.directUrl = directUrl;
    result.uploadedTo = job.fileName;
    result.stagedPath = job.staged.stagedPath;
    result.extras.insert(QStringLiteral("b2_fileId"), r.fileId);
    result.extras.insert(QStringLiteral("b2_fileName"), r.fileName);
    return result;
}

void sendPlain(const B2Job& job, const std::shared_ptr<VXB2Client>& client) {
    client->uploadFileAtPath(
        job.staged.sendPath, job.fileName,
        [job, client](const B2UploadResult& r) {
            if (r.failed())
                return failTransfer(job, client, r);
            BranchResult result = storedFile(job, r, r.link, r.directLink);
            UploadCompletion::succeed(job.upload, job.context, std::move(result));
            VXB2Client::sharedClient().deleteClient(client);
        },
        fileProgress(job.upload, client),
        dict::getString(job.context.connection, QStringLiteral("b2_alias")));
}

void sendWithPage(B2Job job, const std::shared_ptr<VXB2Client>& client) {
    const UploadContext& c = job.context;
    const QString alias = dict::getString(c.connection, QStringLiteral("b2_alias"));
    const B2PageLocations at = B2UploadBranch::pageLocations(
        client->downloadUrl(), job.bucket, client->strip(), job.pageName, job.fileName);
    LandingPageInput in = objectstore::pageInput(c);
    in.path = at.path;
    in.imageSource = at.path;
    in.mediaSource = at.path;
    in.previewUrl = at.previewUrl;
    in.landingPageUrl = at.landingPageUrl;
    in.audioPreview = false;
    auto staged = objectstore::stagePage(*job.upload, c, in, job.pageName);
    if (!staged) {
        SV_LOG_ERROR(QStringLiteral("error: %1").arg(staged.error().message));
        StagingCopy::fail(job.upload, staged.error());
        dropClient(client);
        return;
    }
    job.staged = *staged;
    client->uploadFileAtPath(
        job.staged.pagePath, job.pageName,
        [job, client, alias](const B2UploadResult& page) {
            if (page.failed())
                return failTransfer(job, client, page);
            if (job.upload->isAborted())
                return dropClient(client);
            if (job.context.flags.copyBeforeComplete)
                objectstore::copyLinkEarly(*job.upload, job.context, page.link);
            client->uploadFileAtPath(
                job.staged.sendPath, job.pageName + QLatin1Char('/') + job.fileName,
                [job, client, page](const B2UploadResult& r) {
                    if (r.failed())
                        return failTransfer(job, client, r);
                    if (job.upload->isAborted())
                        return dropClient(client);
                    BranchResult result = storedFile(job, r, page.link, r.link);
                    result.extras.insert(QStringLiteral("b2_landingPageId"), page.fileId);
                    result.extras.insert(QStringLiteral("b2_landingPageName"), page.fileName);
                    UploadCompletion::succeed(job.upload, job.context, std::move(result));
                    VXB2Client::sharedClient().deleteClient(client);
                },
                fileProgress(job.upload, client), alias);
        },
        [](double) {}, alias);
}

void start(B2Job job) {
    const UploadContext& c = job.context;
    job.pageName = objectstore::landingPageName(*job.upload, c);
    if (!c.flags.landingPage) {
        auto staged =
            objectstore::stageCopy(*job.upload, c, job.fileName, b2texts::stagingCopyText());
        if (!staged) {
            StagingCopy::fail(job.upload, staged.error());
            return;
        }
        job.staged = *staged;
    }
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    const Dict& record = c.connection;
    VXB2Client::clientWithAccountId(
        dict::getString(record, QStringLiteral("b2_accountId")),
        objectstore::connectionSecret(c, QStringLiteral("b2")),
        dict::getString(record, QStringLiteral("b2_bucketId")), job.bucket,
        [job](std::shared_ptr<VXB2Client> client, const QString& refusal) {
            if (!client) {
                if (job.upload->isAborted())
                    return;
                // B2's own words are logged; the alert says what the user can do.
                SV_LOG_ERROR(QStringLiteral("B2 authorization failed: %1").arg(refusal));
                UploadCompletion::fail(job.upload, b2texts::noSessionTitle(),
                                       b2texts::noSessionText());
                return;
            }
            if (dict::getBool(job.context.connection, QStringLiteral("b2_strip")))
                client->setStrip(true);
            if (job.context.flags.landingPage)
                sendWithPage(job, client);
            else
                sendPlain(job, client);
        });
}

} // namespace

void registerB2UploadBranch() {
    UploadBranchRegistry::shared().registerBranch(QStringLiteral("b2"), &B2UploadBranch::run);
}

void B2UploadBranch::run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    if (upload->isAborted())
        return;
    B2Job job;
    job.upload = std::move(upload);
    job.context = context;
    job.bucket = bucketValue(dict::getString(context.connection, QStringLiteral("b2_bucketName")));
    job.fileName = context.extension.isEmpty()
                       ? context.preparedName
                       : QStringLiteral("%1.%2").arg(context.preparedName, context.extension);
    dispatch::global(dispatch::QoS::Low, [job = std::move(job)] { start(job); });
}

QString B2UploadBranch::bucketValue(const QString& bucketName, const QDateTime& now) {
    return bucketName.contains(QLatin1Char('%')) ? pathByReplacingPlaceholders(bucketName, now)
                                                 : bucketName;
}

B2PageLocations B2UploadBranch::pageLocations(const QString& downloadUrl,
                                              const QString& bucketValue, bool strip,
                                              const QString& pageName, const QString& fileName) {
    // With the bucket and "/file/" stripped, the page still names the bucket folder its
    // objects lie in.
    const qsizetype slash = bucketValue.indexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : bucketValue.mid(slash + 1);
    const QString root = strip ? (folder.isEmpty() ? QString() : QLatin1Char('/') + folder)
                               : QStringLiteral("/file/") + bucketValue;
    B2PageLocations at;
    at.path = QStringLiteral("%1/%2/%3").arg(root, pageName, fileName);
    at.previewUrl = downloadUrl + at.path;
    at.landingPageUrl = QStringLiteral("%1%2/%3").arg(downloadUrl, root, pageName);
    return at;
}

} // namespace sv

#include "transports/bunny/BunnyUploadBranch.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "transports/ObjectStoreSteps.h"
#include "transports/bunny/BunnyService.h"
#include "upload/StagingCopy.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace sv {

namespace {

const QString kAlertTitle = QStringLiteral("Unable to upload file to Bunny Storage.");
const QString kUnknown = QStringLiteral("An unknown error occurred. Please double-check your "
                                        "storage zone name, region and access key.");
const QString kNoFolder = QStringLiteral(
    "Unable to create a temporary folder for the landing page. Please disable upload landing "
    "pages to work around this error, or reinstall Skyvessel.");
const QString kNoLink = QStringLiteral(
    "No link can be made from the pull zone host of this connection. Please enter the host "
    "name of the pull zone that serves this storage zone in the connection's settings.");

// Only the first failure of an upload is reported.
void fail(const std::shared_ptr<VXSSHUpload>& upload, const QString& message) {
    if (upload->isAborted())
        return;
    SV_LOG_ERROR(QStringLiteral("Bunny error: %1").arg(message));
    UploadCompletion::fail(upload, kAlertTitle, message.isEmpty() ? kUnknown : message);
}

void transfer(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& c) {
    const Dict& record = c.connection;
    const BunnyService service(
        objectstore::connectionSecret(c, QStringLiteral("bunny")).trimmed(),
        dict::getString(record, QStringLiteral("storageZoneName")).trimmed(),
        dict::getString(record, QStringLiteral("region")).trimmed(),
        dict::getString(record, QStringLiteral("pullZoneHost")),
        [upload](double fraction) { return UploadCompletion::progress(*upload, fraction); });
    const QString NE =
        c.extension.isEmpty() ? c.preparedName : c.preparedName + QLatin1Char('.') + c.extension;
    const bool landingPage = c.flags.landingPage;
    const QString F = objectstore::landingPageName(*upload, c);
    const QString pagePath = F + QStringLiteral(".html");
    const QString filePath = landingPage ? F + QLatin1Char('/') + NE : NE;
    const auto link = service.publicURLForRemotePath(landingPage ? pagePath : NE);
    const auto directLink = service.publicURLForRemotePath(filePath);
    if (!link || !directLink)
        return fail(upload, kNoLink); // nothing sent: an upload without a link is no use

    if (c.flags.copyBeforeComplete)
        objectstore::copyLinkEarly(*upload, c, *link);

    if (!landingPage) {
        NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
        service.uploadFileWithPath(c.pathToUpload, NE,
                                   [upload, c, link = *link, NE](bool ok, const QString& message,
                                                                 const QString&, const QString&) {
                                       if (!ok)
                                           return fail(upload, message);
                                       BranchResult result;
                                       result.url = link;
                                       result.directUrl = link;
                                       result.uploadedTo = NE;
                                       UploadCompletion::succeed(upload, c, std::move(result));
                                   });
        return;
    }

    LandingPageInput in = objectstore::pageInput(c);
    in.path = *directLink;
    in.previewUrl = *directLink;
    in.imageSource = *directLink;
    in.mediaSource = *directLink;
    in.landingPageUrl = *link;
    const QString root = StagingCopy::folder();
    const QString folder = root + QLatin1Char('/') + F;
    if (root.isEmpty() || !StagingCopy::isPlainName(F) ||
        (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))) {
        SV_LOG_ERROR(QStringLiteral("error: cannot create %1").arg(folder));
        return fail(upload, kNoFolder);
    }
    const QString index = folder + QStringLiteral("/index.html");
    QSaveFile page(index);
    if (page.open(QIODevice::WriteOnly)) {
        page.write(LandingPageFiller::fill(in).toUtf8());
        page.commit(); // a page that was not written fails its transfer below
    }
    upload->setTempFilePath(folder + QLatin1Char('/'));
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);

    service.uploadFileWithPath(
        index, pagePath, [=](bool ok, const QString& message, const QString&, const QString&) {
            if (!ok)
                return fail(upload, message);
            if (upload->isAborted())
                return;
            service.uploadFileWithPath(
                c.pathToUpload, filePath,
                [=](bool fileOk, const QString& fileMessage, const QString&, const QString&) {
                    if (!fileOk)
                        return fail(upload, fileMessage);
                    QDir(folder).removeRecursively();
                    BranchResult result;
                    result.url = *link;
                    result.directUrl = *directLink;
                    result.uploadedTo = filePath;
                    result.extras.insert(QStringLiteral("landingPageFolder"), pagePath);
                    UploadCompletion::succeed(upload, c, std::move(result));
                });
        });
}

} // namespace

void registerBunnyUploadBranch() {
    UploadBranchRegistry::shared().registerBranch(QStringLiteral("bunny"), &BunnyUploadBranch::run);
}

void BunnyUploadBranch::run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    if (upload->isAborted())
        return;
    dispatch::global(dispatch::QoS::Low,
                     [upload = std::move(upload), context] { transfer(upload, context); });
}

} // namespace sv

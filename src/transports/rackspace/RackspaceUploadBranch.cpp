#include "transports/rackspace/RackspaceUploadBranch.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ServiceLink.h"
#include "transports/ObjectStoreSteps.h"
#include "transports/rackspace/RackspaceCloudFiles.h"
#include "upload/StagingCopy.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <algorithm>

namespace sv {

namespace {

const QString kAuthTitle = QStringLiteral(
    "Skyvessel was unable to authenticate with Rackspace. Please make sure your username and API "
    "key are correct, and you selected the correct Rackspace region.");
const QString kTransferTitle = QStringLiteral(
    "Skyvessel was unable to upload the file to Rackspace Cloud Files. This could be due to a "
    "temporary outage. Please try again later.");
const QString kContainerTitle = QStringLiteral("Unable to upload file to Cloud Files.");
const QString kCopyText =
    QStringLiteral("The file could not be copied into Skyvessel's folder for the upload. Please "
                   "make sure there is enough free disk space and try again.");

QString notInContainers(const QString& container) {
    return QStringLiteral(
               "The given container '%1' does not exist in your Rackspace Cloud Files containers.")
        .arg(container);
}
QString notInCdnContainers(const QString& container) {
    return QStringLiteral("The given container '%1' does not exist in your Rackspace Cloud Files "
                          "Public CDN containers.")
        .arg(container);
}

void stop(const std::shared_ptr<VXSSHUpload>& upload, const QString& title, const QString& text,
          bool log = true) {
    if (upload->isAborted())
        return; // the abort ended the upload already: nothing more is reported
    if (log)
        SV_LOG_ERROR(QStringLiteral("error: %1").arg(text));
    UploadCompletion::fail(upload, title, text);
}

void transfer(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& c) {
    const ConnectionFields& f = c.fields;
    const QString container = f.rackspaceContainer;
    RackspaceCloudFiles client(f.rackspaceRegion == QLatin1String("uk")
                                   ? RackspaceCloudFiles::Provider::UK
                                   : RackspaceCloudFiles::Provider::US,
                               f.rackspaceUsername, f.rackspaceApiKey);
    const QString F = objectstore::landingPageName(*upload, c);
    const QString NE =
        c.extension.isEmpty() ? c.preparedName : c.preparedName + QLatin1Char('.') + c.extension;
    const bool landingPage = c.flags.landingPage;

    Result<objectstore::Staged> staged = objectstore::Staged{};
    if (!landingPage) {
        staged = objectstore::stageCopy(*upload, c, NE, kCopyText);
        if (!staged)
            return StagingCopy::fail(upload, staged.error());
    }
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);

    if (Status signedIn = client.authenticate(); !signedIn) {
        if (!signedIn.error().message.isEmpty())
            SV_LOG_ERROR(
                QStringLiteral("error: %1")
                    .arg(signedIn.error().info.value(QStringLiteral("detail")).toString()));
        return stop(upload, kAuthTitle, signedIn.error().message, false);
    }
    if (upload->isAborted())
        return;
    auto containers = client.containers();
    if (!containers)
        return stop(upload, kTransferTitle, containers.error().message);
    const bool listed =
        std::any_of(containers->begin(), containers->end(),
                    [&](const RackspaceContainer& r) { return r.name == container; });
    if (!listed)
        return stop(upload, kContainerTitle,
                    landingPage ? notInCdnContainers(container) : notInContainers(container),
                    !landingPage);
    if (upload->isAborted())
        return;
    auto cdn = client.cdnContainers();
    if (!cdn)
        return stop(upload, kTransferTitle, cdn.error().message);
    const auto match = std::find_if(cdn->begin(), cdn->end(), [&](const RackspaceCdnContainer& r) {
        return r.name == container && r.cdnEnabled;
    });
    if (match == cdn->end())
        return stop(upload, kContainerTitle, notInCdnContainers(container));
    const QString B = RackspaceUploadBranch::baseAddress(f.rackspaceAlias, f.rackspaceSsl, *match);
    // The CDN's address comes from the service; the alias is the user's own.
    if (f.rackspaceAlias.isEmpty() && !servicelink::isAcceptable(B))
        return stop(upload, kTransferTitle,
                    QStringLiteral("Cloud Files returned no CDN link for the container '%1'.")
                        .arg(container));
    const QString pageLink = B + QLatin1Char('/') + F;
    const QString fileInFolder = F + QLatin1Char('/') + NE;

    if (landingPage) {
        // The page is written once the addresses are known, so every address in it works.
        LandingPageInput in = objectstore::pageInput(c);
        in.path = fileInFolder;
        in.imageSource = fileInFolder;
        in.mediaSource = fileInFolder;
        in.previewUrl = pageLink + QLatin1Char('/') + NE;
        in.landingPageUrl = pageLink;
        staged = objectstore::stagePage(*upload, c, in, F);
        if (!staged)
            return StagingCopy::fail(upload, staged.error());
        if (Status page =
                client.uploadObject(container, F, QStringLiteral("text/html"), staged->pagePath);
            !page)
            return stop(upload, kTransferTitle, page.error().message);
        if (upload->isAborted())
            return;
    }
    Status sent = client.uploadObject(
        container, landingPage ? fileInFolder : NE, c.mimeType, staged->sendPath,
        [upload](qint64, qint64 sent, qint64 expected) {
            if (expected <= 0)
                return !upload->isAborted();
            return UploadCompletion::progress(*upload, double(float(sent) / float(expected)));
        });
    if (!sent)
        return stop(upload, kTransferTitle, sent.error().message);
    BranchResult result;
    result.url = landingPage ? pageLink : B + QLatin1Char('/') + NE;
    result.directUrl = landingPage ? pageLink + QLatin1Char('/') + NE : result.url;
    result.uploadedTo = NE;
    result.stagedPath = staged->stagedPath;
    if (landingPage)
        result.extras.insert(QStringLiteral("landingPageFolder"), F);
    UploadCompletion::succeed(upload, c, std::move(result));
}

} // namespace

void registerRackspaceUploadBranch() {
    UploadBranchRegistry::shared().registerBranch(QStringLiteral("rackspace"),
                                                  &RackspaceUploadBranch::run);
}

void RackspaceUploadBranch::run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    if (upload->isAborted())
        return;
    dispatch::global(dispatch::QoS::Low,
                     [upload = std::move(upload), context] { transfer(upload, context); });
}

QString RackspaceUploadBranch::baseAddress(const QString& alias, bool ssl,
                                           const RackspaceCdnContainer& cdn) {
    if (!alias.isEmpty()) {
        if (alias.startsWith(QLatin1String("http://")) ||
            alias.startsWith(QLatin1String("https://")))
            return alias;
        return (ssl ? QStringLiteral("https://") : QStringLiteral("http://")) + alias;
    }
    return ssl ? cdn.cdnSslUri : cdn.cdnUri;
}

} // namespace sv

#include "transports/gcs/GoogleCloudUploadBranch.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "transports/ObjectStoreSteps.h"
#include "transports/ProviderHosts.h"
#include "transports/gcs/GoogleCloudStorageClient.h"
#include "upload/StagingCopy.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>
#include <QUrl>

namespace sv {

namespace {

const QString kAlertTitle = QStringLiteral("Unable to upload file to Google Cloud Storage");
const QString kCopyText =
    QStringLiteral("The file could not be copied into Skyvessel's folder for the upload. Please "
                   "make sure there is enough free disk space and try again.");

QString encoded(const QString& name) {
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("/")));
}

void transfer(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& c) {
    const QString bucket = dict::getString(c.connection, QStringLiteral("bucketName"));
    const QString alias = GoogleCloudUploadBranch::aliasWithScheme(
        dict::getString(c.connection, QStringLiteral("alias")).trimmed());
    const QString B = GoogleCloudUploadBranch::baseAddress(bucket, alias);
    const QString F = objectstore::landingPageName(*upload, c);
    const QString L = B + QLatin1Char('/') + encoded(F);
    const QString NE =
        c.extension.isEmpty() ? c.preparedName : c.preparedName + QLatin1Char('.') + c.extension;
    const QString P = QFileInfo(c.pathToUpload).fileName();
    const bool landingPage = c.flags.landingPage;

    if (c.flags.copyBeforeComplete)
        objectstore::copyLinkEarly(*upload, c,
                                   landingPage ? L : B + QLatin1Char('/') + encoded(NE));

    Result<objectstore::Staged> staged = objectstore::Staged{};
    if (landingPage) {
        LandingPageInput in = objectstore::pageInput(c);
        in.fileName = P;
        in.path = QLatin1Char('/') + encoded(F) + QLatin1Char('/') + encoded(P);
        in.previewUrl = L + QLatin1Char('/') + encoded(P);
        in.landingPageUrl = L;
        in.imageSource = in.previewUrl;
        in.mediaSource = in.previewUrl;
        staged = objectstore::stagePage(*upload, c, in, F);
    } else {
        staged = objectstore::stageCopy(*upload, c, NE, kCopyText);
    }
    if (!staged) {
        StagingCopy::fail(upload, staged.error());
        return;
    }
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);

    GoogleCloudStorageClient client(c.connection);
    auto progress = [upload](double fraction) {
        return UploadCompletion::progress(*upload, fraction);
    };
    const PageClientUploadResult r =
        landingPage ? client.uploadFileAtPathWithLandingPage(staged->sendPath, staged->pagePath, F,
                                                             progress, alias)
                    : client.uploadFileAtPath(staged->sendPath, progress, alias);
    if (upload->isAborted())
        return; // the abort ended the upload already
    if (r.failed()) {
        const QString detail = r.error->info.value(QStringLiteral("detail")).toString();
        QString description = r.error->domain;
        if (!detail.isEmpty() && detail != description)
            description += QStringLiteral(" (%1)").arg(detail);
        UploadCompletion::fail(upload, kAlertTitle,
                               r.message + QStringLiteral("\n\n") + description);
        return;
    }
    BranchResult result;
    result.url = r.url;
    result.directUrl = r.directUrl;
    result.stagedPath = staged->stagedPath;
    result.uploadedTo = landingPage ? P : NE;
    if (landingPage)
        result.extras.insert(QStringLiteral("landingPageFolder"), F);
    UploadCompletion::succeed(upload, c, std::move(result));
}

} // namespace

void registerGoogleCloudUploadBranch() {
    UploadBranchRegistry::shared().registerBranch(QStringLiteral("googlecloud"),
                                                  &GoogleCloudUploadBranch::run);
}

void GoogleCloudUploadBranch::run(std::shared_ptr<VXSSHUpload> upload,
                                  const UploadContext& context) {
    if (upload->isAborted())
        return;
    dispatch::global(dispatch::QoS::Low,
                     [upload = std::move(upload), context] { transfer(upload, context); });
}

QString GoogleCloudUploadBranch::aliasWithScheme(const QString& alias) {
    if (alias.isEmpty() || alias.startsWith(QLatin1String("http://")) ||
        alias.startsWith(QLatin1String("https://")))
        return alias;
    return QStringLiteral("http://") + alias;
}

QString GoogleCloudUploadBranch::baseAddress(const QString& bucket, const QString& alias) {
    if (!alias.isEmpty())
        return aliasWithScheme(alias);
    return providerhosts::value(providerhosts::googleStorageUrl()) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(bucket));
}

} // namespace sv

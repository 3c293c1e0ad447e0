#include "providers/drives/WebDavUploadTask.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "providers/drives/NextcloudClient.h"
#include "providers/drives/WebDavClient.h"
#include "upload/EarlyLinkCopy.h"
#include "upload/LandingPageFiller.h"
#include "upload/StagingCopy.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>

namespace sv {

namespace {

QString withExtension(const QString& name, const QString& extension) {
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

LandingPageInput pageInput(const UploadContext& c, const QString& publicBase, const QString& folder,
                           const QString& fileName) {
    const QString pageUrl = publicBase + QLatin1Char('/') + webdav::encodedSegment(folder);
    const QString fileUrl = pageUrl + QLatin1Char('/') + webdav::encodedSegment(fileName);
    LandingPageInput in;
    in.templateHtml = c.landingPageTemplate;
    in.baseName = c.preparedName;
    in.extension = c.extension;
    in.fileName = fileName;
    in.fileToUpload = c.pathToUpload;
    in.previewSource = c.convertedPath;
    in.typeIdentifier = mime::typeIdentifierForPath(c.convertedPath);
    // The page is published: none of its addresses carries the decryption key.
    in.path = fileUrl;
    in.previewUrl = fileUrl;
    in.landingPageUrl = pageUrl;
    in.imageSource = fileUrl;
    in.mediaSource = fileUrl;
    in.encrypted = c.flags.encrypt;
    in.isImage = c.flags.isImage;
    in.codePreview = c.flags.codePreview;
    in.codePreviewHtml = c.codePreviewHtml;
    return in;
}

} // namespace

WebDavUploadTask::WebDavUploadTask(QString uploadMethod, Dict connection)
    : m_type(std::move(uploadMethod))
    , m_connection(std::move(connection)) {}

void WebDavUploadTask::start(const ProviderTaskRequest& request,
                             std::function<void(const ProviderTaskOutcome&)> completion) {
    const std::shared_ptr<VXSSHUpload>& upload = request.upload;
    const UploadContext& c = request.context;
    const bool nextcloud = m_type == QLatin1String("nextcloud");
    const bool landingPage = c.flags.landingPage && !nextcloud;
    const QString remoteName = withExtension(request.name, request.extension);
    const QString publicBase =
        webdav::withoutTrailingSlash(dict::getString(m_connection, QStringLiteral("webdav_url")));
    QString folder;
    if (landingPage)
        folder = prepareFilename(fileBaseNameOf(QFileInfo(c.givenPath).fileName()), true,
                                 c.connectionKey, optionalExtension(c.extension),
                                 upload->ignoreFilenamePreference());

    if (c.flags.copyBeforeComplete && !nextcloud) {
        const QString early = publicBase + QLatin1Char('/') +
                              webdav::encodedSegment(landingPage ? folder : remoteName);
        const QString link = UploadCompletion::linkWithKey(early, c);
        dispatch::main([upload, c, link] { EarlyLinkCopy::copy(*upload, c, link); });
    }

    QString sendPath = request.path;
    QString pagePath, stagedFolder;
    if (landingPage) {
        const QString page = LandingPageFiller::fill(pageInput(c, publicBase, folder, remoteName));
        auto staged = LandingPageFiller::stage(page, request.path, folder, request.name,
                                               request.extension,
                                               LandingPageFiller::branchFolderNotCreatedText());
        if (!staged) {
            StagingCopy::fail(upload, staged.error());
            return;
        }
        upload->setTempFilePath(staged->folder);
        // The copy carries the prepared name, which the page refers to.
        sendPath = staged->filePath;
        pagePath = staged->pagePath;
        stagedFolder = staged->folder;
    }
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);

    auto report = [completion, remoteName, folder, stagedFolder](
                      const std::optional<Error>& error, const QString& message,
                      const QString& link, const QString& identifier, const QString& directLink) {
        if (error) {
            ProviderTaskOutcome o = ProviderTaskOutcome::failure(
                failureTitle(), message + QStringLiteral("\n\n") + error->message);
            return completion(o);
        }
        ProviderTaskOutcome o;
        o.success = true;
        o.link = link;
        o.directLink = directLink;
        o.identifier = identifier;
        o.remotePath = remoteName;
        o.landingPageFolder = folder;
        o.stagedPath = stagedFolder;
        completion(o);
    };
    const PageProgressCallback progress = request.progress;
    if (nextcloud) {
        NextcloudClient(m_connection).uploadFileAtPath(sendPath, report, progress);
        return;
    }
    WebDavClient client = WebDavClient::forConnection(m_connection);
    if (landingPage)
        client.uploadFileAtPath(sendPath, pagePath, folder, report, progress);
    else
        client.uploadFileAtPath(sendPath, report, progress);
}

void registerWebDavClients() {
    ProviderClients::shared().update([](ProviderClientFactories& f) {
        f.webdav = [](const QString& uploadMethod,
                      const Dict& connection) -> std::shared_ptr<ProviderTask> {
            return std::make_shared<WebDavUploadTask>(uploadMethod, connection);
        };
    });
}

} // namespace sv

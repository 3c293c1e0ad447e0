#include "transports/ssh/SshUploadSteps.h"

#include "platform/MimeTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "transports/ssh/SshHostKeyCheck.h"
#include "transports/ssh/SshLogin.h"
#include "transports/ssh/SshStaging.h"
#include "upload/EarlyLinkCopy.h"
#include "upload/LandingPageFiller.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

namespace sv {

namespace {

QString fillPage(const UploadContext& c, const SshUploadLayout& l, const QString& fileLocation) {
    LandingPageInput in;
    in.templateHtml = c.landingPageTemplate;
    in.baseName = c.preparedName;
    in.extension = l.extension;
    in.fileToUpload = c.pathToUpload;
    in.previewSource = c.convertedPath;
    in.typeIdentifier = mime::typeIdentifierForPath(c.convertedPath);
    in.path = fileLocation;
    // The page is published: it names the links without the decryption key.
    in.previewUrl = l.directUrl;
    in.landingPageUrl = l.earlyLink;
    in.imageSource = fileLocation;
    in.mediaSource = fileLocation;
    in.encrypted = c.flags.encrypt;
    in.isImage = c.flags.isImage;
    in.codePreview = c.flags.codePreview;
    in.codePreviewHtml = c.codePreviewHtml;
    return LandingPageFiller::fill(in);
}

} // namespace

std::optional<SshStagedFiles> SshUploadSteps::stage(const std::shared_ptr<VXSSHUpload>& upload,
                                                    const UploadContext& context,
                                                    const SshUploadLayout& layout,
                                                    const QString& pageFileLocation) {
    if (context.flags.copyBeforeComplete)
        EarlyLinkCopy::copy(*upload, context, layout.earlyLink);
    std::optional<SshStagedFiles> staged = SshUploadStaging::stage(
        upload, context, layout,
        layout.landingPage ? fillPage(context, layout, pageFileLocation) : QString());
    if (staged)
        NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    return staged;
}

std::optional<SshLoginResult> SshUploadSteps::logIn(const std::shared_ptr<VXSSHUpload>& upload,
                                                    SshSession& session,
                                                    const ConnectionFields& fields,
                                                    const QString& secret,
                                                    const SshConnectOptions& options) {
    return logIn(upload, session, fields, [&secret] { return secret; }, options);
}

std::optional<SshLoginResult> SshUploadSteps::logIn(const std::shared_ptr<VXSSHUpload>& upload,
                                                    SshSession& session,
                                                    const ConnectionFields& fields,
                                                    const std::function<QString()>& secret,
                                                    const SshConnectOptions& options) {
    SshLoginResult login = SshLogin::open(session, fields, secret, options);
    if (login.outcome == SshLoginResult::Outcome::HostKeyChanged) {
        session.disconnect();
        SshHostKeyCheck::endWithChangedKey(upload, login.host);
        return std::nullopt;
    }
    return login;
}

void SshUploadSteps::endTransfer(const std::shared_ptr<VXSSHUpload>& upload, SshSession& session,
                                 const QString& title, const QString& text) {
    session.disconnect();
    if (upload->isAborted())
        return;
    UploadCompletion::fail(upload, title, text);
}

void SshUploadSteps::succeed(const std::shared_ptr<VXSSHUpload>& upload,
                             const UploadContext& context, const SshUploadLayout& layout,
                             const SshStagedFiles& staged, const QString& originalFilename) {
    UploadContext end = context;
    end.originalFilename = originalFilename;
    BranchResult result{layout.link, layout.directUrl, layout.uploadedTo, {}, staged.stagedPath};
    if (layout.landingPage)
        result.extras.insert(QStringLiteral("landingPageFolder"), layout.folderName);
    UploadCompletion::succeed(upload, end, result);
}

} // namespace sv

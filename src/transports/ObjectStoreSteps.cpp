#include "transports/ObjectStoreSteps.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "store/ConnectionSecrets.h"
#include "store/services/NotificationHelper.h"
#include "upload/StagingCopy.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>

namespace sv::objectstore {

QString landingPageName(const VXSSHUpload& upload, const UploadContext& context) {
    const QString stem = fileBaseNameOf(
        context.givenPath.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty));
    return prepareFilename(stem, true, context.connectionKey, std::nullopt,
                           upload.ignoreFilenamePreference());
}

QString connectionSecret(const UploadContext& context, const QString& type) {
    const QString account = ConnectionSecrets::account(context.connectionKey, type);
    auto secret = Keyring::shared().read(kKeyringService, account);
    if (!secret) {
        SV_LOG_WARNING(QStringLiteral("The %1 secret of the connection could not be read: %2")
                           .arg(type, secret.error().message));
        return {};
    }
    return secret->value_or(QString());
}

void copyLinkEarly(VXSSHUpload& upload, const UploadContext& context, const QString& link) {
    // NotificationHelper leaves the notification out when the user switched them off.
    NotificationHelper::notifyWithTitle(QStringLiteral("URL copied to clipboard"),
                                        QStringLiteral("The upload is still running") +
                                            QChar(0x2026));
    upload.shortenerService().copySuccessUrl(
        UploadCompletion::linkWithKey(link, context), context.flags.shortener,
        context.flags.appendHash ? context.fileHash : QString(), {}, context.flags.markdownLink);
}

Result<Staged> stageCopy(VXSSHUpload& upload, const UploadContext& context, const QString& name,
                         const QString& copyFailedText) {
    auto copy = StagingCopy::make(upload, context, name, copyFailedText);
    if (!copy)
        return copy.error();
    Staged staged;
    staged.sendPath = copy->path;
    if (copy->copied) {
        upload.setTempFilePath(copy->owned);
        staged.stagedPath = copy->owned;
    }
    return staged;
}

Result<Staged> stagePage(VXSSHUpload& upload, const UploadContext& context,
                         const LandingPageInput& input, const QString& folderName) {
    auto page = LandingPageFiller::stage(LandingPageFiller::fill(input), context.pathToUpload,
                                         folderName, context.preparedName, context.extension,
                                         LandingPageFiller::branchFolderNotCreatedText());
    if (!page)
        return page.error();
    upload.setTempFilePath(page->folder);
    if (!QFileInfo(page->pagePath).isFile())
        return makeError(kAppErrorDomain, StagingCopy::CopyFailed,
                         QStringLiteral("Unable to copy file to temporary folder"),
                         {{StagingCopy::kInformativeText,
                           QStringLiteral("Please disable upload landing pages to work around "
                                          "this error, or reinstall Skyvessel.")}});
    Staged staged;
    staged.sendPath = context.pathToUpload;
    staged.pagePath = page->pagePath;
    staged.stagedPath = page->folder;
    return staged;
}

LandingPageInput pageInput(const UploadContext& context) {
    LandingPageInput in;
    in.templateHtml = context.landingPageTemplate;
    in.baseName = context.preparedName;
    in.extension = context.extension;
    in.fileToUpload = context.pathToUpload;
    in.previewSource = context.convertedPath;
    in.typeIdentifier = mime::typeIdentifierForPath(context.convertedPath);
    in.encrypted = context.flags.encrypt;
    in.isImage = context.flags.isImage;
    in.codePreview = context.flags.codePreview;
    in.codePreviewHtml = context.codePreviewHtml;
    return in;
}

} // namespace sv::objectstore

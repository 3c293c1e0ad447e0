#include "upload/UploadContextDict.h"

namespace sv {

Dict uploadContextToDict(const UploadContext& c) {
    Dict flags{{QStringLiteral("isImage"), c.flags.isImage},
               {QStringLiteral("isPDF"), c.flags.isPDF},
               {QStringLiteral("isMovie"), c.flags.isMovie},
               {QStringLiteral("isDirectory"), c.flags.isDirectory},
               {QStringLiteral("landingPage"), c.flags.landingPage},
               {QStringLiteral("encrypt"), c.flags.encrypt},
               {QStringLiteral("shortener"), c.flags.shortener},
               {QStringLiteral("copyBeforeComplete"), c.flags.copyBeforeComplete},
               {QStringLiteral("markdownLink"), c.flags.markdownLink},
               {QStringLiteral("appendHash"), c.flags.appendHash},
               {QStringLiteral("screenshotCopy"), c.flags.screenshotCopy},
               {QStringLiteral("removeScreenshotAfterUpload"), c.flags.removeScreenshotAfterUpload},
               {QStringLiteral("producedByMarkdown"), c.flags.producedByMarkdown},
               {QStringLiteral("codePreview"), c.flags.codePreview},
               {QStringLiteral("skipAutomaticDeletion"), c.flags.skipAutomaticDeletion}};
    Dict d{{QStringLiteral("givenPath"), c.givenPath},
           {QStringLiteral("originalFilename"), c.originalFilename},
           {QStringLiteral("convertedPath"), c.convertedPath},
           {QStringLiteral("pathToUpload"), c.pathToUpload},
           {QStringLiteral("preparedName"), c.preparedName},
           {QStringLiteral("extension"), c.extension},
           {QStringLiteral("remoteName"),
            c.extension.isEmpty() ? c.preparedName : c.preparedName + QLatin1Char('.') + c.extension},
           {QStringLiteral("connection"), c.connectionKey},
           {QStringLiteral("uploadMethod"), c.uploadMethod},
           {QStringLiteral("fileHash"), c.fileHash},
           {QStringLiteral("mimeType"), c.mimeType},
           {QStringLiteral("fileSize"), c.fileSize},
           {QStringLiteral("hasLandingPageTemplate"), !c.landingPageTemplate.isEmpty()},
           {QStringLiteral("codePreviewHtml"), c.codePreviewHtml},
           {QStringLiteral("screenshotCopyPath"), c.screenshotCopyPath},
           {QStringLiteral("aiDescription"), c.aiDescription},
           {QStringLiteral("flags"), flags}};
    if (c.flags.encrypt)
        d.insert(QStringLiteral("encryptionKey"), c.encryptionKey);
    return d;
}

} // namespace sv

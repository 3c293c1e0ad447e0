#include "transports/ssh/SshUploadLayout.h"

#include "store/services/FilenameTemplate.h"
#include "transports/ssh/SshRemotePath.h"
#include "transports/ssh/SshStaging.h"
#include "upload/LandingPageFiller.h"
#include "upload/StagingCopy.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>

namespace sv {

SshUploadLayout SshUploadLayout::make(const UploadContext& c, const QDateTime& now) {
    SshUploadLayout l;
    // The file's extension as the upload prepared it ("pdf.enc" for an encrypted PDF), and the
    // landing-page style name of the file before encryption, with room left for the extension.
    l.extension = c.extension;
    l.folderName = prepareFilename(fileBaseNameOf(c.convertedPath), true, c.connectionKey,
                                   optionalExtension(c.extension));
    l.fileName = FilenameTemplate::withExtension(c.preparedName, l.extension);
    l.url = pathByReplacingPlaceholders(c.fields.url, now);
    l.savePathHasPlaceholders = c.fields.savePath.contains(QLatin1Char('%'));
    l.savePath = pathByReplacingPlaceholders(c.fields.savePath, now);
    l.landingPage = c.flags.landingPage;

    const QString remoteName = FilenameTemplate::withExtension(l.folderName, l.extension);
    if (!l.landingPage) {
        l.earlyLink = QStringLiteral("%1/%2").arg(l.url, remoteName);
        l.link = l.earlyLink;
        l.directUrl = l.link;
        l.remoteFile = SshRemotePath::join(l.savePath, remoteName);
        l.uploadedTo = l.remoteFile;
        return l;
    }
    l.earlyLink = QStringLiteral("%1/%2").arg(l.url, l.folderName);
    l.link = UploadCompletion::linkWithKey(l.earlyLink, c);
    l.directUrl = QStringLiteral("%1/%2/%3").arg(l.url, l.folderName, l.fileName);
    l.remoteFolder = SshRemotePath::join(l.savePath, l.folderName);
    l.remotePage = SshRemotePath::join(l.remoteFolder, QStringLiteral("index.html"));
    l.remoteFile = SshRemotePath::join(l.remoteFolder, l.fileName);
    l.uploadedTo = l.remoteFile;
    return l;
}

std::optional<SshStagedFiles> SshUploadStaging::stage(const std::shared_ptr<VXSSHUpload>& upload,
                                                      const UploadContext& c,
                                                      const SshUploadLayout& layout,
                                                      const QString& page) {
    if (layout.landingPage) {
        Result<LandingPageStaging> staged = LandingPageFiller::stage(
            page, c.pathToUpload, layout.folderName, c.preparedName, layout.extension);
        if (!staged) {
            StagingCopy::fail(upload, staged.error());
            return std::nullopt;
        }
        upload->setTempFilePath(staged->folder);
        // The page's folder holds a copy; the file sent is the one to upload itself.
        return SshStagedFiles{c.pathToUpload, staged->pagePath, staged->folder};
    }
    const QString support = StagingCopy::folder();
    if (support.isEmpty()) {
        UploadCompletion::fail(upload, QStringLiteral("Unable to create temporary folder"),
                               QStringLiteral("Please disable upload landing pages to work "
                                              "around this error, or reinstall Skyvessel. (Error: "
                                              "Sandbox denied access to temoporary folder.)"));
        return std::nullopt;
    }
    Result<StagedCopy> copy = SshStaging::stageCopy(*upload, c, support, layout.fileName);
    if (!copy) {
        StagingCopy::fail(upload, copy.error());
        return std::nullopt;
    }
    const QString owned = copy->copied ? copy->owned : copy->path;
    upload->setTempFilePath(owned);
    return SshStagedFiles{copy->path, {}, owned};
}

} // namespace sv

#pragma once

// Steps the object-store branches (Azure, Bunny, Rackspace, Google Cloud Storage, B2) share:
// the landing-page name of an upload, the connection's secret, the copy of the link before the
// transfer ends, and the staging of the file or of the landing page in the application folder.

#include "platform/Error.h"
#include "upload/LandingPageFiller.h"
#include "upload/UploadContext.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

namespace objectstore {

// F: the last component of the starting path without its extension, in the landing-page form
// of the connection's file-name template.
QString landingPageName(const VXSSHUpload& upload, const UploadContext& context);

// The connection's keyring secret of `type` ("azure", "b2"…); empty when there is none (the
// failure to read it is logged, never the secret).
QString connectionSecret(const UploadContext& context, const QString& type);

// The copy before completion: the notification (unless switched off) and the link, with the
// decryption key of an encrypted upload, handed to the shortener and the clipboard.
void copyLinkEarly(VXSSHUpload& upload, const UploadContext& context, const QString& link);

// Where the staging put what is sent.
struct Staged {
    QString sendPath;   // the file to transfer
    QString pagePath;   // the filled landing page ("index.html"), with a landing page
    QString stagedPath; // what the upload made and removes at its end (may be empty)
};

// The file to send copied to <application folder>/<name> (0644), recorded as the upload's
// temporary path. `copyFailedText` is the alert text of a copy that cannot be made.
Result<Staged> stageCopy(VXSSHUpload& upload, const UploadContext& context, const QString& name,
                         const QString& copyFailedText);

// The page filled from `input` and staged with a copy of the file in
// <application folder>/<folderName>/, the folder recorded as the upload's temporary path. The
// file itself (not the copy) is what goes next to the page; a page that could not be written
// stops the upload, as a file without its page would be no use.
Result<Staged> stagePage(VXSSHUpload& upload, const UploadContext& context,
                         const LandingPageInput& input, const QString& folderName);

// The page's facts common to every object store; the caller adds the location values.
LandingPageInput pageInput(const UploadContext& context);

} // namespace objectstore
} // namespace sv

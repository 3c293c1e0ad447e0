#pragma once

// Names, links and remote paths of an upload through the newer SSH connections ("scp-new" and
// "sftp"), and their local staging. X is the extension of the file to upload ("pdf.enc" for an
// encrypted PDF), L its landing-page style name: the remote file L.X without a landing page,
// the page's folder with one (holding index.html and N.X). The connection's `savePath` and
// `url` have their date placeholders expanded.

#include "upload/UploadContext.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace sv {

class VXSSHUpload;

struct SshUploadLayout {
    QString extension;  // X
    QString folderName; // L
    QString fileName;   // N.X: the file inside the page's folder, and the staged copy
    QString url;        // the public address, expanded
    QString savePath;   // the remote folder, expanded
    bool savePathHasPlaceholders = false;
    bool landingPage = false;

    QString earlyLink;    // copied before the transfer; never with the key fragment
    QString link;         // the payload's `url`
    QString directUrl;    // the file itself
    QString uploadedTo;   // the remote file
    QString remoteFolder; // the page's folder (landing page only)
    QString remotePage;   // its index.html (landing page only)
    QString remoteFile;   // where the file goes

    static SshUploadLayout make(const UploadContext& context,
                                const QDateTime& now = QDateTime::currentDateTime());
};

// What the staging left in the application folder.
struct SshStagedFiles {
    QString localFile;  // what the transfer sends
    QString localPage;  // the filled page; "" without a landing page
    QString stagedPath; // removed after a successful upload
};

class SshUploadStaging {
public:
    SshUploadStaging() = delete;

    // With a landing page: `page` and a copy of the file in S/L; without: the copy S/N.X. Sets
    // the upload's temporary path. Ends the upload with the staging's alert and answers nothing
    // when that fails.
    static std::optional<SshStagedFiles> stage(const std::shared_ptr<VXSSHUpload>& upload,
                                               const UploadContext& context,
                                               const SshUploadLayout& layout, const QString& page);
};

} // namespace sv

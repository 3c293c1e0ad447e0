#pragma once

// The upload branch of FTP connections (`uploadMethod` "ftp"). On the thread of the upload
// operation it reads the connection, works out the remote names and links, copies the link
// early when asked and stages the file (or the landing page and the file); then, on the
// low-priority global queue, it connects, changes into the connection's folder (creating the
// levels of a dated folder that are missing), uploads the page and the file with progress, and
// ends through the upload's completion: the payload and its END stage on success, the FTP
// alert on failure, nothing at all after a user abort.

#include "upload/UploadContext.h"

#include <memory>

namespace sv {

class VXSSHUpload;

// Registers the branch for the connection type "ftp".
void registerFtpUploadBranch();

class FtpUploadBranch {
public:
    FtpUploadBranch() = delete;

    static void run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
};

} // namespace sv

#pragma once

// The branch of the "sftp" connections: stages the file (and the filled landing page) in the
// application folder, connects, checks the host key, logs in with the password or a private
// key, then creates the folders it needs and uploads over SFTP.

#include "upload/UploadContext.h"

#include <memory>

namespace sv {

class VXSSHUpload;

class SftpBranch {
public:
    SftpBranch() = delete;

    // The branch as registered: reads the secret, then runs on the low-priority queue.
    static void start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
    // The connection and transfer stages, on the calling thread.
    static void run(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& context,
                    const QString& secret);
};

} // namespace sv

#pragma once

// The branch of the "sftp" connections: stages the file (and the filled landing page) in the
// application folder, connects, checks the host key, logs in with the password or a private
// key, then creates the folders it needs and uploads over SFTP.

#include "upload/UploadContext.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class VXSSHUpload;

class SftpBranch {
public:
    SftpBranch() = delete;

    // The branch as registered: runs on the low-priority queue, the secret looked up in the
    // keyring beside the staging and the connection.
    static void start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
    // The connection and transfer stages, on the calling thread; `secret` is asked for once the
    // host key is checked, when the login needs it.
    static void run(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& context,
                    const std::function<QString()>& secret);
};

} // namespace sv

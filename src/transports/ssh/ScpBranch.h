#pragma once

// The branch of the "scp-new" connections: stages the file (and the filled landing page) in the
// application folder, connects, checks the host key, logs in with the password or a private
// key, creates the folders it needs with remote mkdir commands (every path quoted, after "--")
// and sends the files with SCP.

#include "upload/UploadContext.h"

#include <memory>

namespace sv {

class VXSSHUpload;

class ScpBranch {
public:
    ScpBranch() = delete;

    // The branch as registered: the stages run on the low-priority queue.
    static void start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
    // The connection and transfer stages, on the calling thread.
    static void run(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& context);
};

} // namespace sv

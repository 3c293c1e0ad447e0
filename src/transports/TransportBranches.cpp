#include "transports/TransportBranches.h"

#include "transports/ftp/FtpUploadBranch.h"
#include "transports/s3family/S3FamilyUploadBranch.h"
#include "transports/ssh/SshUploadBranches.h"

#include <mutex>

namespace sv {

void registerTransportBranches() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerSshUploadBranches();
        registerS3FamilyUploadBranches();
        registerFtpUploadBranch();
    });
}

} // namespace sv

#include "transports/TransportBranches.h"

#include "transports/azure/AzureUploadBranch.h"
#include "transports/b2/B2UploadBranch.h"
#include "transports/bunny/BunnyUploadBranch.h"
#include "transports/ftp/FtpUploadBranch.h"
#include "transports/gcs/GoogleCloudUploadBranch.h"
#include "transports/rackspace/RackspaceUploadBranch.h"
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
        registerAzureUploadBranch();
        registerB2UploadBranch();
        registerGoogleCloudUploadBranch();
        registerBunnyUploadBranch();
        registerRackspaceUploadBranch();
    });
}

} // namespace sv

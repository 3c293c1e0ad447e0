#include "transports/ssh/SshUploadBranches.h"

#include "transports/ssh/LegacyScpBranch.h"
#include "transports/ssh/ScpBranch.h"
#include "transports/ssh/SftpBranch.h"
#include "upload/UploadBranchRegistry.h"

namespace sv {

void registerSshUploadBranches() {
    UploadBranchRegistry& registry = UploadBranchRegistry::shared();
    registry.registerBranch(QStringLiteral("scp"), &LegacyScpBranch::start);
    registry.registerBranch(QStringLiteral("scp-new"), &ScpBranch::start);
    registry.registerBranch(QStringLiteral("sftp"), &SftpBranch::start);
}

} // namespace sv

#pragma once

// The upload branches of the SSH connection types: "scp" (the older type, which also takes
// connections without a type), "scp-new" and "sftp".

namespace sv {

void registerSshUploadBranches();

} // namespace sv

#include "transports/TransportBranches.h"

#include "transports/ssh/SshUploadBranches.h"

#include <mutex>

namespace sv {

void registerTransportBranches() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerSshUploadBranches();
    });
}

} // namespace sv

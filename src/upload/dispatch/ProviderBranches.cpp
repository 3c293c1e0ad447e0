#include "upload/dispatch/ProviderBranches.h"

#include <mutex>

namespace sv {

void registerProviderBranches() {
    static std::once_flag once;
    std::call_once(once, [] {
        providerbranches::registerImageHostBranches();
        providerbranches::registerDriveBranches();
        providerbranches::registerEndedConnectionTypes();
    });
}

} // namespace sv

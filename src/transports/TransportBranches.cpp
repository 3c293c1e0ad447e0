#include "transports/TransportBranches.h"

#include <mutex>

namespace sv {

void registerTransportBranches() {
    static std::once_flag once;
    std::call_once(once, [] {
    });
}

} // namespace sv

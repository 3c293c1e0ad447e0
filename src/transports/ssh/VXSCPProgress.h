#pragma once

// The progress receiver of SCP transfers (the "scp-new" connections).

#include "transports/TransferPercentProgress.h"

namespace sv {

class VXSCPProgress final : public TransferPercentProgress {
public:
    using TransferPercentProgress::TransferPercentProgress;
};

} // namespace sv

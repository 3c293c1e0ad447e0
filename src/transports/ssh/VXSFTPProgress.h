#pragma once

// The progress receiver of SFTP transfers.

#include "transports/TransferPercentProgress.h"

namespace sv {

class VXSFTPProgress final : public TransferPercentProgress {
public:
    using TransferPercentProgress::TransferPercentProgress;
};

} // namespace sv

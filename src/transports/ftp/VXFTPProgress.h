#pragma once

// The progress receiver of FTP transfers: the same percent steps as SCP and SFTP.

#include "transports/TransferPercentProgress.h"

namespace sv {

class VXFTPProgress final : public TransferPercentProgress {
public:
    using TransferPercentProgress::TransferPercentProgress;
};

} // namespace sv

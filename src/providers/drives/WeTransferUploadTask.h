#pragma once

// The WeTransfer upload of one staged file, as a provider task: authorize with the API key,
// create a one-file transfer with the staged copy's name and its size at that moment, send its
// parts, complete and finalise; the finalise link is the upload's link. Every failure carries
// the alert title "Unable to upload file to WeTransfer". A false progress answer (after an
// abort) cancels the running request.

#include "upload/dispatch/ProviderClients.h"

namespace sv {

class WeTransferUploadTask final : public ProviderTask {
public:
    void start(const ProviderTaskRequest& request,
               std::function<void(const ProviderTaskOutcome&)> completion) override;
};

} // namespace sv

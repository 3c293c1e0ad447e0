#pragma once

// The Box upload of one staged file, as a provider task: the token refresh first (both tokens
// stored again), the upload folder, then one multipart request up to 19,999,999 bytes or an
// upload session above, and the open shared link, which is the upload's link; the file id is
// the outcome's identifier (`box_fileId`). Each step's failure carries its own alert title:
// "Unable to get access key for Box." for the refresh, "Unable to upload file to Box." for the
// folder and the single request, "Unable to upload file to Box" for the session steps and
// "Unable to create sharable link to Box file." for the link. A false progress answer (after
// an abort) cancels the running request.

#include "upload/dispatch/ProviderClients.h"

namespace sv {

class BoxUploadTask final : public ProviderTask {
public:
    void start(const ProviderTaskRequest& request,
               std::function<void(const ProviderTaskOutcome&)> completion) override;
};

} // namespace sv

#pragma once

// The OneDrive upload of one staged file, as a provider task: the token refresh first (both
// renewed tokens stored), the user's drive, an upload session for the file's name in the folder
// "Skyvessel", the parts on a default-priority worker (the loop blocks on each part), then the
// anonymous view link, which is the upload's link; the item id is the outcome's identifier
// (`onedrive_fileid`). Alert titles: "Unable to get access key for OneDrive." for the refresh,
// "Unable to upload file to OneDrive" for the drive and the session, the same with the
// explanation of a 507, 401 or 503 for the parts, and "Unable to create sharable link to
// OneDrive file." for the link. A false progress answer (after an abort) cancels the running
// part. An empty file goes up in one authorized PUT instead of a session (a session's part
// holds at least one byte).

#include "upload/dispatch/ProviderClients.h"

namespace sv {

class OneDriveUploadTask final : public ProviderTask {
public:
    void start(const ProviderTaskRequest& request,
               std::function<void(const ProviderTaskOutcome&)> completion) override;

    // "Unable to upload file to OneDrive" with the explanation of the error's code.
    static QString partFailureTitle(int code);
};

} // namespace sv

#pragma once

// Steps of the cloud-drive branches beyond those every provider branch shares: the request a
// transfer task is given, running a task and ending the upload with its outcome (the type's
// payload keys), the WebDAV family's names without spaces, and the Zoho WorkDrive token update.

#include "upload/dispatch/ProviderBranchSteps.h"

#include <QVariant>
#include <memory>

namespace sv::drivesteps {

// The request with what every task gets: the upload, its context, N, E, the size, progress.
ProviderTaskRequest request(const ProviderBranchSteps& steps);

// Starts `task` (nullptr: the type's client is not part of this build) and ends the upload with
// its outcome. An outcome arriving after the user aborted is dropped: the abort cleaned up.
void run(const std::shared_ptr<ProviderBranchSteps>& steps, std::shared_ptr<ProviderTask> task,
         const ProviderTaskRequest& request);

// The WebDAV family's name without spaces, as the setting `filenameSpaceReplacement` asks
// (1 "_", 2 "+", else "-"), and, without a landing page, the file staged under that name in the
// application folder (the user's file is never moved or renamed). False after the ending of a
// copy that could not be made.
bool renameForSpaces(ProviderBranchSteps& steps);
// The replacement character of that setting's value.
QString spaceReplacement(qint64 setting);

// Stores a token the Zoho WorkDrive client obtained, on the main queue: the keyring item
// "connection-<key>-zoho" and `zoho_expiry` of the connection record as it is stored then.
void storeZohoToken(const QString& connectionKey, const QString& token, const QVariant& expiry);

} // namespace sv::drivesteps

#pragma once

// The delete members of the cloud drives:
// - Zoho WorkDrive: the access token made current first (refreshed only when the stored expiry
//   has passed, the new token and expiry stored for the connection), then the file moved to the
//   trash;
// - Koofr and kDrive: the service's removal, its message shown under the member's sentence;
// - pCloud: deletefile, the provider's text in the alert;
// - Box: the file's DELETE with the stored tokens, silent after an abort;
// - Google Drive of the older type: its connections never hold a signed-in account, so the
//   deletion always ends in the not-signed-in alert and nothing is sent;
// - iCloud Drive: the copy removed from the container's "Documents" folder (IcloudDeleteMember).

namespace sv {

void registerDriveDeleteMembers();
void registerIcloudDeleteMember();

} // namespace sv

#pragma once

// The delete members of the cloud drives:
// - Zoho WorkDrive: the access token made current first (refreshed only when the stored expiry
//   has passed, the new token and expiry stored for the connection), then the file moved to the
//   trash;
// - Koofr and kDrive: the service's removal, its message shown under the member's sentence;
// - pCloud: deletefile, the provider's text in the alert;
// - Box: the token refreshed first under the connection's refresh lock, shared with its uploads
//   (its refresh tokens are single-use), then the file's DELETE, silent after an abort;
// - Google Drive of the older type: its connections never hold a signed-in account, so the
//   deletion always ends in the not-signed-in alert and nothing is sent;
// - iCloud Drive: the copy removed from the container's "Documents" folder (IcloudDeleteMember);
// and those of the drives signed in to with an account (AccountDriveDeleteMembers), silent after
// an abort, a file the service no longer has counting as deleted, and the service's words after
// the sentence of a refusal:
// - OneDrive: the token refreshed first under the connection's refresh lock, shared with its
//   uploads (its refresh tokens are single-use), then the item's DELETE; a 401 refreshes once
//   more and the DELETE is sent again;
// - Dropbox: delete_v2 through the account's shared client, which renews an expired token;
//   without a signed-in account the "session does no longer exist" alert, and nothing is sent;
// - Google Drive: without an access token the not-signed-in alert, else the file's DELETE, the
//   token renewed once after a 401.

namespace sv {

void registerDriveDeleteMembers();
void registerIcloudDeleteMember();
void registerAccountDriveDeleteMembers();

} // namespace sv

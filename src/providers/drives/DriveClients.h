#pragma once

// Registers the cloud-drive clients of this folder in ProviderClients: Koofr, kDrive, Zoho
// WorkDrive, the Box and WeTransfer tasks (other types' tasks stay with whoever registered
// them) and the Dropbox accounts' clients.

namespace sv {

void registerDriveClients();

} // namespace sv

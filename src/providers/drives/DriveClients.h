#pragma once

// Registers the cloud-drive clients of this folder in ProviderClients: Koofr, kDrive, Zoho
// WorkDrive, and the Box and WeTransfer tasks (other types' tasks stay with whoever registered
// them).

namespace sv {

void registerDriveClients();

} // namespace sv

#pragma once

// The upload branches of the cloud drives (pCloud, Koofr, kDrive, Zoho WorkDrive, OneDrive, Box,
// WeTransfer, Dropbox, WebDAV, Nextcloud, Fastmail, Google Drive, iCloud Drive), the image hosts
// (ImgBB, Horizon, vgy.me, Lensdump, Imgur, Flickr), the user-defined HTTP API and the two ended
// connection kinds (`svcloud`, `drive`).
//
// Each branch reads its connection fields and keyring items, refuses what its provider does
// not take, stages a copy of the file in the application folder, and hands it to the type's
// client from ProviderClients; the client's report then takes the success road (with the type's
// payload keys) or the failure road (with the type's alert). The clients themselves are
// provided elsewhere and registered in ProviderClients.

namespace sv {

// Registers the 22 branches with the branch registry (once).
void registerProviderBranches();

namespace providerbranches {
// The branches, one per group of types; exposed for the registry and tests.
void registerImageHostBranches();
void registerDriveBranches();
void registerEndedConnectionTypes();
} // namespace providerbranches

} // namespace sv

#pragma once

// Registers the pCloud client in ProviderClients.

namespace sv {

void registerPcloudClient();

} // namespace sv

#pragma once

// Registers the upload branch of every transport and provider with the branch registry.

namespace sv {

void registerTransportBranches();

} // namespace sv

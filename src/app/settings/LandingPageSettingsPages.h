#pragma once

// The Landing Page page with the application's sync-folder load and push (the delegate's).

namespace sv {

void registerLandingPageSettingsPage();

} // namespace sv

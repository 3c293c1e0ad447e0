#pragma once

// Registers the "VC_Uploads" page model with the settings window's page factory (once; safe to
// call again). The widget side registers its page widget in the ui library.

namespace sv {

void registerUploadsPage();

} // namespace sv

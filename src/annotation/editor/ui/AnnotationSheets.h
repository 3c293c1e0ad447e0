#pragma once

// The annotation editor's sheets as its windows present them: the introduction and the custom
// redaction rule sheet. Installed once by the application (and by tests that need them); the
// wallpaper importer has no sheet here yet.

namespace sv {

void installAnnotationSheets();

} // namespace sv

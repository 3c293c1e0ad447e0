#pragma once

// Where tests and the screenshot script learn that a window is on the screen: with
// $SV_PAINT_LOG naming a file, every time a top-level window has painted and its pixels reached
// the display server, one JSON line is appended: {"window": object name (else class name),
// "title", "id": the
// native window, "paints": how many times it painted since it was last shown, "showings": how
// many times it was shown, "widerThanViewport": the names of its scroll areas whose content is
// wider than they show}. Without the variable nothing is watched.

namespace sv::paintlog {

// Call once, after the application object is made.
void installFromEnvironment();

} // namespace sv::paintlog

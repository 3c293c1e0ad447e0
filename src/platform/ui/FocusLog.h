#pragma once

// Where tests learn that keys typed now reach a window: with $SV_FOCUS_LOG naming a file, every
// time the window with the keyboard focus changes, one JSON line is appended once the change has
// been delivered (the active window and its focus widget set): {"id": the native window, 0 when
// no window of the program has the focus, "title"}. Without the variable nothing is watched.

namespace sv::focuslog {

// Call once, after the application object is made.
void installFromEnvironment();

} // namespace sv::focuslog

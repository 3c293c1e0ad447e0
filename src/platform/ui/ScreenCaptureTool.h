#pragma once

// The screenshot tool: `skyvessel --screencapture ARGS…` (ScreenCaptureRequest's options, the
// path last). On X11 the screen is grabbed before anything is shown; an interactive request then
// lets the user pick an area or a window over the frozen frame. The file is written atomically
// and only when something was captured; the tool then prints one line,
// "screen=NAME scale=S", naming the screen the capture came from and its scale. Exit status 0
// when a file was written, 1 when the user cancelled, 2 for bad arguments, 3 when the screen
// could not be read.

namespace sv {

int runScreenCaptureTool(int argc, char** argv);

} // namespace sv

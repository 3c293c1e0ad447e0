#pragma once

// `skyvessel --grab NAME [INPUTS] OUT.png`: the window `--show NAME` would open, made in this
// process (no running instance is asked), drawn offscreen and written as a PNG at its own size
// times the scale; a window whose `settling` property is true is drawn once it turns false (15 s
// at the most). Exits 0 with the picture written, 2 for an unknown name or a missing output,
// 1 when the window cannot be made here or the file not written.

namespace sv {

// argv[0] is "--grab".
int runWindowGrab(int argc, char** argv);

} // namespace sv

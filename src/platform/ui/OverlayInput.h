#pragma once

// A window over the whole desktop that bypasses the window manager (a selection overlay) is
// given the keyboard by no one: it takes it with a grab of its own. The X server refuses a grab
// until the window is viewable, and a busy desktop may take seconds to map it, so the grab is
// asked for again every 50 ms until the server grants it (for ten seconds at most), and then again
// every quarter of a second for as long as the window shows and takes input (until it is
// Qt::WindowTransparentForInput). Keys typed before the first grant go where the focus was.

class QWidget;

namespace sv::overlayinput {

// Takes the keyboard for `overlay`, and the pointer too when `pointer` is set.
void takeInput(QWidget* overlay, bool pointer);

} // namespace sv::overlayinput

#pragma once

// Keys for a window of the running program under Xvfb, typed only once they reach it. The
// window manager calls a window active (`_NET_ACTIVE_WINDOW`) a moment before the X server moves
// the input focus to it, and the program takes the focus a moment after that; a key sent in
// between goes to the window that had the focus. So the window is asked for until the window
// manager calls it active, the X server gives the focus to it (or a window inside it) and the
// program's $SV_FOCUS_LOG names it.

#include <QProcessEnvironment>
#include <QString>

namespace sv::test {

// Where the fixtures point the program's $SV_FOCUS_LOG: a file in the test's HOME.
QString focusLog();
// The native window the program last said has its keyboard focus (0: none, or no line yet).
qulonglong focusLogged(const QString& log = focusLog());
// Activates `window` on the display of `display` (DISPLAY from it) and waits, up to `timeoutMs`,
// until keys typed now reach it; false when they would not.
bool focusForKeys(const QProcessEnvironment& display, qulonglong window,
                  const QString& log = focusLog(), int timeoutMs = 30000);
// focusForKeys, then `xdotool key --clearmodifiers keys`.
bool keysInto(const QProcessEnvironment& display, qulonglong window, const QString& keys,
              const QString& log = focusLog());

} // namespace sv::test

#pragma once
// Start-up work that need not be done before the tray icon shows runs just after: on the second
// turn of the event loop, once the first has shown the icon. A call made during the first turn
// waits for the next one, as a call made before it does.

#include <QObject>

#include <functional>

namespace sv::aftertrayicon {

// Runs `work` on the event loop's next turn but one, unless `context` is gone by then or the
// application has begun to quit (the waits of quitting turn the loop again: a start that quits on
// its first turn runs none of this work).
void run(QObject* context, std::function<void()> work);

} // namespace sv::aftertrayicon

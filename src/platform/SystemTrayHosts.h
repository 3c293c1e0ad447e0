#pragma once

// Which kind of system tray the desktop offers, as far as the session bus tells: a
// StatusNotifierItem watcher (the tray of current desktops, which Qt's tray icon speaks to) or
// none (then an X11 tray that embeds icons may be there).

namespace sv::systemtray {

// Whether a StatusNotifierItem watcher owns its name on the session bus. The first call after
// lookForStatusNotifierWatcher() takes the answer that call asked for; later calls ask again.
bool statusNotifierWatcherPresent();

// Asks the bus now, on a thread of its own, for the next statusNotifierWatcherPresent(): the
// round trip runs while the caller gets on with its start. Call it with the application made.
void lookForStatusNotifierWatcher();

// The event type Qt's xcb platform hands to native event filters.
inline constexpr char kXcbNativeEventType[] = "xcb_generic_event_t";

} // namespace sv::systemtray

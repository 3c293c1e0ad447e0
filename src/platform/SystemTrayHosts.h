#pragma once

// Which kind of system tray the desktop offers, as far as the session bus tells: a
// StatusNotifierItem watcher (the tray of current desktops, which Qt's tray icon speaks to) or
// none (then an X11 tray that embeds icons may be there).

namespace sv::systemtray {

// Whether a StatusNotifierItem watcher owns its name on the session bus.
bool statusNotifierWatcherPresent();

// The event type Qt's xcb platform hands to native event filters.
inline constexpr char kXcbNativeEventType[] = "xcb_generic_event_t";

} // namespace sv::systemtray

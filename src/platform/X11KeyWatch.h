#pragma once

// Keys pressed anywhere on the X display, seen but never taken: while at least one watcher is
// registered, the XInput 2 raw key presses of the root window are selected on a connection of
// our own; nothing is grabbed, so every key still reaches the application that has the focus.
// Only the key's code is compared with the watched ones; no key is logged or kept. Without an X
// display that speaks XInput 2 (Wayland, the offscreen platform) there is no watch, and a window
// handles its keys through its own focus. Main thread.

#include <QtGlobal>
#include <functional>
#include <memory>

namespace sv {

class X11KeyWatch {
public:
    using Pressed = std::function<void()>;
    // Watches every key.
    static constexpr quint32 kAnyKey = 0;
    static constexpr quint32 kEscape = 0xff1b;

    // The watch of the application's display; nullptr where keys cannot be watched this way.
    static X11KeyWatch* shared();
    // A watch on $DISPLAY over a connection of its own; nullptr without XInput 2 there.
    static std::unique_ptr<X11KeyWatch> open();
    ~X11KeyWatch();

    // Calls `pressed` on every press of the key with that keysym (kAnyKey: of any key) until
    // unwatch(); 0 when the key is not on this keyboard. The first watcher selects the raw key
    // presses, the last one to go deselects them.
    quint64 watch(quint32 keysym, Pressed pressed);
    void unwatch(quint64 id);
    // Whether the raw key presses are selected now (asks the X server).
    bool selectingOnServer() const;

private:
    X11KeyWatch();
    void select(bool on);
    void dispatch();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv

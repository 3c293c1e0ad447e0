#pragma once

// System-wide keyboard shortcuts. On X11 each shortcut is a key grab on the root window, taken
// once for every combination of the lock keys (Caps Lock, Num Lock) so that it works whatever
// their state; on Wayland they go through the desktop's GlobalShortcuts portal
// (PortalHotKeyMonitor.h); actions run on the main thread. Without either (Wayland without the
// portal, the offscreen platform) the monitor registers nothing and says so.

#include "platform/Error.h"
#include "platform/Shortcut.h"

#include <functional>
#include <memory>

namespace sv {

class GlobalHotKeyMonitor {
public:
    using Action = std::function<void()>;
    virtual ~GlobalHotKeyMonitor() = default;

    // Registers the shortcut (replacing the action of one registered before); an Error when the
    // key does not exist here or another application holds the combination.
    virtual Status registerShortcut(const Shortcut& shortcut, Action action) = 0;
    virtual void unregisterShortcut(const Shortcut& shortcut) = 0;
    virtual bool isRegistered(const Shortcut& shortcut) const = 0;
    // What the shortcut does, for desktops that list shortcuts by name (call before
    // registering): a stable id ("captureScreenShortcut") and a description for the user.
    virtual void describe(const Shortcut& shortcut, const QString& id, const QString& description) {
        (void)shortcut, (void)id, (void)description;
    }

    // The monitor of the application: the portal in a Wayland session that offers it, X11 when
    // a display answers in an X11 session, else one that registers nothing. Main thread.
    static GlobalHotKeyMonitor& shared();
    static void setShared(std::shared_ptr<GlobalHotKeyMonitor> monitor);
};

// Key grabs on the root window of $DISPLAY over its own connection.
class X11HotKeyMonitor final : public GlobalHotKeyMonitor {
public:
    // nullptr when no display can be opened.
    static std::unique_ptr<X11HotKeyMonitor> open();
    ~X11HotKeyMonitor() override;

    Status registerShortcut(const Shortcut& shortcut, Action action) override;
    void unregisterShortcut(const Shortcut& shortcut) override;
    bool isRegistered(const Shortcut& shortcut) const override;

private:
    X11HotKeyMonitor();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv

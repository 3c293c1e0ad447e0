#pragma once

// System-wide keyboard shortcuts on Wayland, through the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts). The portal binds shortcuts by id for a session of
// ours: each registered shortcut becomes one entry (its id, a description and the recorded keys
// as the preferred trigger), and the desktop has the last word on the keys, which it may ask the
// user to confirm or change. Any change binds the whole set again in a fresh session; the
// desktop's Activated signal runs the shortcut's action on the main thread.

#include "platform/GlobalHotKeyMonitor.h"

#include <QString>
#include <memory>

namespace sv {

class PortalHotKeyMonitor final : public GlobalHotKeyMonitor {
public:
    // nullptr without a session bus. Main thread.
    static std::unique_ptr<PortalHotKeyMonitor> open();
    ~PortalHotKeyMonitor() override;

    Status registerShortcut(const Shortcut& shortcut, Action action) override;
    void unregisterShortcut(const Shortcut& shortcut) override;
    bool isRegistered(const Shortcut& shortcut) const override;
    void describe(const Shortcut& shortcut, const QString& id, const QString& description) override;

    // The shortcut in the portal's trigger form: "CTRL+ALT+u", "LOGO+F5".
    static QString trigger(const Shortcut& shortcut);

private:
    PortalHotKeyMonitor();
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv

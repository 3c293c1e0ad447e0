#pragma once

// The desktop's Do Not Disturb switch, used while recording so that no banner lands in the
// movie. GNOME: the show-banners key of the notification settings (off = Do Not Disturb); other
// desktops: the notification server's Inhibit and UnInhibit calls where it offers them, the
// cookie kept until the switch goes off again; else nothing can be switched and both calls do
// nothing. Main thread.

#include <QString>
#include <memory>

namespace sv {

class DoNotDisturb {
public:
    virtual ~DoNotDisturb() = default;
    // "gsettings", "inhibit" or "none".
    virtual QString mechanism() const = 0;
    virtual bool isEnabled() = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;

    // The first of GNOME settings, the notification server and nothing that is present now.
    static std::unique_ptr<DoNotDisturb> detect();
};

// The process's switch (DNDHelper's class methods); tests put their own in place.
class DNDHelper {
public:
    static bool DNDenabled();
    static void enableDND();
    static void disableDND();
    static QString mechanism();
    // Whether recordings switch Do Not Disturb on (`enableDNDForRecording`).
    static bool enableDNDForRecording();
    static void setEnableDNDForRecording(bool enable);
    static void setShared(std::shared_ptr<DoNotDisturb> backend);
    static std::shared_ptr<DoNotDisturb> shared();
};

} // namespace sv

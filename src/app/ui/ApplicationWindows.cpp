#include "app/ui/AboutWindow.h"
#include "app/ui/EulaWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "app/ui/WhatsNewWindow.h"
#include "app/ui/WidgetWindowHost.h"

namespace sv {

void registerApplicationWindows(WidgetWindowHost& host) {
    host.registerWindow(windows::about, [] { return new AboutWindow; });
    host.registerWindow(windows::whatsNew, [] { return new WhatsNewWindow; });
    host.registerWindow(windows::eula, [] { return new EulaWindow; });
    host.registerWindow(windows::welcome, [] { return new WelcomeWindow; });
}

} // namespace sv

#include "app/ui/AboutWindow.h"
#include "app/ui/ActivityLogWindow.h"
#include "app/ui/DiagnosticsWindow.h"
#include "app/ui/EulaWindow.h"
#include "app/ui/StandInWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "app/ui/WhatsNewWindow.h"
#include "app/ui/WidgetWindowHost.h"

namespace sv {

void registerApplicationWindows(WidgetWindowHost& host) {
    host.registerWindow(windows::about, [] { return new AboutWindow; });
    host.registerWindow(windows::whatsNew, [] { return new WhatsNewWindow; });
    host.registerWindow(windows::eula, [] { return new EulaWindow; });
    host.registerWindow(windows::welcome, [] { return new WelcomeWindow; });
    host.registerWindow(windows::activityLog, [] { return new ActivityLogWindow; });
    host.registerWindow(windows::diagnostics, [] { return new DiagnosticsWindow; });
    for (const QString& name : standInWindowNames())
        host.registerWindow(name, [name] {
            const StandInText text = standInText(name);
            return new StandInWindow(text.title, text.line);
        });
}

} // namespace sv

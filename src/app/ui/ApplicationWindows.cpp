#include "app/ui/AboutWindow.h"
#include "app/ui/ActivityLogWindow.h"
#include "app/ui/DiagnosticsWindow.h"
#include "app/ui/EulaWindow.h"
#include "app/ui/StandInWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "app/ui/WhatsNewWindow.h"
#include "app/ui/WidgetWindowHost.h"
#include "history/HistoryDateFormat.h"
#include "links/ui/CreateSafeWindow.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "upload/ui/ComposeNoteWindow.h"

namespace sv {

namespace {

// The access-restricted-link window for the newest upload that has a direct link; none when no
// upload has one (the opener logs that it could not open the window).
QWidget* newestCreateSafeWindow() {
    for (const HistoryStore::UploadPtr& upload :
         VXCoreDataService::historyStore().historyFetchRequest()) {
        if (upload->directUrl.isEmpty())
            continue;
        auto* window = new CreateSafeWindow(
            upload, HistoryDateFormat::relative(upload->date, QDateTime::currentDateTime()));
        // Closed is gone: the next opening is filled afresh.
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    }
    return nullptr;
}

} // namespace

void registerApplicationWindows(WidgetWindowHost& host) {
    host.registerWindow(windows::about, [] { return new AboutWindow; });
    host.registerWindow(windows::whatsNew, [] { return new WhatsNewWindow; });
    host.registerWindow(windows::eula, [] { return new EulaWindow; });
    host.registerWindow(windows::welcome, [] { return new WelcomeWindow; });
    host.registerWindow(windows::activityLog, [] { return new ActivityLogWindow; });
    host.registerWindow(windows::diagnostics, [] { return new DiagnosticsWindow; });
    host.registerWindow(windows::composeNote, [] { return new ComposeNoteWindow; });
    host.registerWindow(windows::createSafe, newestCreateSafeWindow);
    for (const QString& name : standInWindowNames())
        host.registerWindow(name, [name] {
            const StandInText text = standInText(name);
            return new StandInWindow(text.title, text.line);
        });
}

} // namespace sv

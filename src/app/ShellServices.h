#pragma once

// What the shell's window models use of the rest of the application, handed to them when they
// are made: the clipboard, the URL opener, the alert service and the delegate's actions. The
// running application's come from standard(); tests give their own fakes.

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class AlertService;
class Clipboard;
class UrlOpener;

struct ShellServices {
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<UrlOpener> urls;
    std::shared_ptr<AlertService> alerts;
    // The log folder in the file manager.
    std::function<void()> showLogFiles;
    // Opens a window by its opener name ("NAME:PAGE" on one of its pages, as --show does).
    std::function<void(const QString& name)> openWindow;
    // The number of connections the user has.
    std::function<int()> connectionCount;
    // The agreement was accepted / its window goes; the welcome window was closed.
    std::function<void()> eulaAccepted;
    std::function<void()> eulaWindowDismissed;
    std::function<void()> welcomeDismissed;
    // Ends the application.
    std::function<void()> quit;
    // Starts a message in the user's mail program from a "mailto:" address; false when that
    // could not be started.
    std::function<bool(const QString& mailto)> openMail;

    // The running application's services and its delegate's actions (each does nothing when
    // there is no delegate, as in headless tools).
    static ShellServices standard();
};

// The running application's mail opener: `xdg-email` with the address as its one argument;
// with $SV_BROWSER_LOG set, the address is appended to that file as one line instead.
bool openMailto(const QString& mailto);

} // namespace sv

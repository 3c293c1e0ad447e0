#include "app/ShellServices.h"

#include "app/VXAppDelegate.h"
#include "app/WindowOpeners.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace sv {

namespace {

// Calls the delegate's action when there is a delegate.
std::function<void()> onDelegate(void (VXAppDelegate::*action)()) {
    return [action] {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            (delegate->*action)();
    };
}

} // namespace

bool openMailto(const QString& mailto) {
    if (!mailto.startsWith(QLatin1String("mailto:")))
        return false;
    // Headless runs note the message where they note the links they would open.
    const QString logPath = qEnvironmentVariable("SV_BROWSER_LOG");
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        log.write(mailto.toUtf8() + '\n');
        return true;
    }
    return QProcess::startDetached(QStringLiteral("xdg-email"), {mailto});
}

ShellServices ShellServices::standard() {
    ShellServices s;
    s.clipboard = Clipboard::shared();
    VXAppDelegate* delegate = VXAppDelegate::shared();
    s.urls = delegate ? delegate->urlOpener() : UrlOpener::shared();
    s.alerts = AlertService::shared();
    s.showLogFiles = onDelegate(&VXAppDelegate::openLogFileDirectoryInFinder);
    s.openWindow = [](const QString& name) {
        VXAppDelegate* d = VXAppDelegate::shared();
        if (!d)
            return;
        // "NAME:PAGE" as --show reads it.
        const auto request = WindowOpeners::parseShow({QStringLiteral("--show"), name}, 0);
        if (request)
            d->windows().open(request->name, request->arguments);
        else
            d->windows().open(name);
    };
    s.connectionCount = [] {
        return static_cast<int>(VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted().size());
    };
    s.eulaAccepted = onDelegate(&VXAppDelegate::eulaAccepted);
    s.eulaWindowDismissed = onDelegate(&VXAppDelegate::eulaWindowDismissed);
    s.welcomeDismissed = onDelegate(&VXAppDelegate::welcomeWindowDismissed);
    s.quit = [] { QCoreApplication::exit(0); };
    s.openMail = openMailto;
    return s;
}

} // namespace sv

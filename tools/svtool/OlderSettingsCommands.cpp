// svtool older-settings [STEP]… [--json]: the older settings window's model without its window.
// It opens on its first pane (or on --tag TAG); each STEP is a tool-bar item's tag (0-6),
// "connection" (showConnectionSettings) or "landing-page" (showLandingPageSettings). Prints the
// pane shown, the window's title, the selected tool-bar item and what the window posted.
#include "Command.h"
#include "platform/NotificationCenter.h"
#include "settings/legacy/VXSettingsViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: older-settings [--tag TAG] [TAG|connection|landing-page]… [--json]");

int olderSettings(const Args& args) {
    for (const auto& entry : args.ordered)
        if (entry.first != QLatin1String("tag"))
            return fail(kUsage);
    if (!openSecureStore())
        return 1;
    QJsonArray posted;
    const ScopedObserver watch(QString(), [&posted](const Notification& n) {
        if (n.name != QLatin1String("UserDefaultsDidChange"))
            posted.append(n.name);
    });
    VXSettingsViewController window;
    window.awakeFromNib(args.value(QStringLiteral("tag")));
    for (const QString& step : args.positional) {
        bool number = false;
        const int tag = step.toInt(&number);
        if (number && tag >= 0 && tag < VXSettingsViewController::kPaneCount)
            window.switchViewController(tag);
        else if (step == QLatin1String("connection"))
            window.showConnectionSettings();
        else if (step == QLatin1String("landing-page"))
            window.showLandingPageSettings();
        else
            return fail(kUsage);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QJsonObject out{{QStringLiteral("tag"), window.tag()},
                          {QStringLiteral("windowTitle"), window.windowTitle()},
                          {QStringLiteral("pane"), window.paneIdentifier()},
                          {QStringLiteral("selectedItem"), window.selectedItem()},
                          {QStringLiteral("posted"), posted}};
    if (args.json)
        printJson(out);
    else
        print(QStringLiteral("%1 %2 \"%3\" %4")
                  .arg(window.tag())
                  .arg(window.paneIdentifier(), window.windowTitle(), window.selectedItem()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("older-settings"),
                QStringLiteral("older-settings [--tag TAG] [TAG|connection|landing-page]… [--json]: "
                               "the older settings window's pane, title and tool-bar item after "
                               "the steps, and what it posted"),
                {}, olderSettings);

} // namespace sv::tool

// svtool older-pane: the dispatcher of the older settings window's panes by short name, and the
// names of the panes it knows of itself (the other panes' files add theirs).
#include "OlderPaneCommands.h"

#include "SettingsPageCommands.h"

#include <QMap>

namespace sv::tool {

namespace {

QMap<QString, OlderPane>& panes() {
    static QMap<QString, OlderPane> table;
    return table;
}

int olderPane(const Args& args) {
    const QString usage =
        QStringLiteral("usage: older-pane %1 [--set CONTROL=VALUE]… [--invoke ACTION]… [--json]")
            .arg(QStringList(panes().keys()).join(QLatin1Char('|')));
    if (args.positional.size() != 1 || !panes().contains(args.positional.first()))
        return fail(usage);
    const OlderPane& pane = panes()[args.positional.first()];
    if (pane.run)
        return pane.run(args);
    Args page = args;
    page.positional = {pane.identifier};
    return appSettingsPage(page);
}

} // namespace

bool registerOlderPane(OlderPane pane) {
    const QString name = pane.name;
    panes().insert(name, std::move(pane));
    return true;
}

SV_TOOL_COMMAND(
    QStringLiteral("older-pane"),
    QStringLiteral("older-pane PANE [--set CONTROL=VALUE]… [--invoke ACTION]… [--json]: a pane of "
                   "the older settings window driven headless (uploads, screenshots, devices, …)"),
    {}, olderPane);

// The older window's panes by their short names.
SV_OLDER_PANE(QStringLiteral("uploads"), QStringLiteral("VXSettings_UploadsViewController"));
SV_OLDER_PANE(QStringLiteral("screenshots"),
              QStringLiteral("VXSettings_ScreenshotsViewController"));
SV_OLDER_PANE(QStringLiteral("devices"),
              QStringLiteral("VXSettings_AndroidScreenshotViewController"));

} // namespace sv::tool

// svtool wizard tag TAG: the page the connection wizard shows for a provider tag (nothing for a
// tag without one, "import" included). svtool settings-page shell [--json]: the settings
// window's sidebar as it stands now (11 rows, 12 with debugMenu).
#include "Command.h"
#include "SettingsPageCommands.h"
#include "app/settings/SettingsPages.h"
#include "connections/wizard/WizardWindowController.h"
#include "settings/SettingsSplitViewController.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

int wizard(const Args& args) {
    if (args.positional.size() != 2 || args.positional.at(0) != QLatin1String("tag"))
        return fail(QStringLiteral("usage: wizard tag TAG"));
    if (const auto page = WizardWindowController::pageForTag(args.positional.at(1)))
        print(*page);
    return 0;
}

int settingsPage(const Args& args) {
    if (!args.positional.isEmpty() && (applicationSettingsPages().contains(args.positional.at(0)) ||
                                       isOlderSettingsPane(args.positional.at(0))))
        return appSettingsPage(args);
    if (!args.positional.isEmpty() && args.positional.at(0) != QLatin1String("shell"))
        return settingsPageState(args);
    if (args.positional.size() != 1 || args.positional.at(0) != QLatin1String("shell"))
        return fail(QStringLiteral("usage: settings-page shell [--json]"));
    SettingsMenuTableViewController menu;
    QJsonArray rows;
    for (int row = 0; row < menu.numberOfRows(); ++row) {
        const QVariantMap value = menu.objectValue(row);
        rows.append(QJsonObject{
            {QStringLiteral("row"), row},
            {QStringLiteral("label"), value.value(QStringLiteral("label")).toString()},
            {QStringLiteral("icon"), value.value(QStringLiteral("icon")).toString()},
            {QStringLiteral("identifier"), SettingsMenuTableViewController::identifierForRow(row)},
            {QStringLiteral("height"), menu.heightOfRow(row)}});
    }
    if (args.json) {
        printJson(
            QJsonObject{{QStringLiteral("rows"), rows}, {QStringLiteral("count"), rows.size()}});
        return 0;
    }
    for (const QJsonValue& row : std::as_const(rows))
        print(QStringLiteral("%1 %2 %3")
                  .arg(row[QStringLiteral("row")].toInt())
                  .arg(row[QStringLiteral("identifier")].toString(),
                       row[QStringLiteral("label")].toString()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("wizard"),
                QStringLiteral("wizard tag TAG: the connection wizard's page for a provider tag"),
                {}, wizard);
SV_TOOL_COMMAND(QStringLiteral("settings-page"),
                QStringLiteral("settings-page shell [--json]: the settings window's sidebar rows | "
                               "settings-page PAGEID --json [--set CONTROL=VALUE …] [--save]: a "
                               "page's controls and the keys a run wrote | settings-page "
                               "VC_General|VC_Shortcuts|VC_Permissions|VC_Popup|VC_Updates|VC_Debug "
                               "[--set CONTROL=VALUE]… [--invoke ACTION]… [--json]: one of the "
                               "application's pages (or a pane of the older window, "
                               "VXSettings_SettingsViewController), every shown value and what "
                               "it posted"),
                {QStringLiteral("save")}, settingsPage);

} // namespace sv::tool

// svtool diagnostics, update-feed and status-menu: the application's support summary, the
// address its updates are looked for at, and the status item's menu as it would open.
#include "Command.h"
#include "app/DiagnosticsViewModel.h"
#include "app/StatusMenuModel.h"
#include "app/VXAppDelegate.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {

namespace {

int diagnostics(const Args& args) {
    if (!args.positional.isEmpty() || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: diagnostics [--json]"));
    if (!openSecureStore())
        return 1;
    if (args.json) {
        // The settings summary a support message carries.
        const std::optional<QByteArray> data = DiagnosticsViewModel::settingsData();
        if (!data)
            return fail(QStringLiteral("the settings summary could not be made"));
        print(QString::fromUtf8(*data).trimmed());
        return 0;
    }
    print(DiagnosticsViewModel().summaryText());
    return 0;
}

int updateFeed(const Args& args) {
    if (!args.positional.isEmpty() || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: update-feed"));
    print(VXAppDelegate::feedURLStringForUpdater());
    return 0;
}

// Its items in order (no separators), each with its name, title, whether it is enabled and the
// key equivalent of its stored shortcut.
int statusMenu(const Args& args) {
    if (!args.positional.isEmpty() || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: status-menu [--json]"));
    QJsonArray items;
    QStringList lines;
    for (const MenuRow& row : StatusMenuModel::menuItems()) {
        if (row.isSeparator())
            continue;
        items.append(QJsonObject{{QStringLiteral("name"), row.name},
                                 {QStringLiteral("title"), row.title},
                                 {QStringLiteral("enabled"), row.enabled},
                                 {QStringLiteral("keyEquivalent"), row.keyEquivalent}});
        lines << (row.keyEquivalent.isEmpty() ? row.title : row.title + QLatin1Char('\t') + row.keyEquivalent);
    }
    if (args.json)
        printJson(items);
    else
        print(lines.join(QLatin1Char('\n')));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("status-menu"),
                QStringLiteral("status-menu [--json]   (the status item's menu: titles and key equivalents)"), {},
                statusMenu);
SV_TOOL_COMMAND(QStringLiteral("diagnostics"),
                QStringLiteral("diagnostics [--json]   (the support summary, secrets hidden; --json: the settings summary)"), {},
                diagnostics);
SV_TOOL_COMMAND(QStringLiteral("update-feed"),
                QStringLiteral("update-feed   (the software-update feed address)"), {}, updateFeed);

} // namespace sv::tool

// svtool connection-list …: the Connections settings page's rows and row actions, headless;
// svtool uploadprefs …: a connection's upload preferences panel.
#include "Command.h"
#include "ToolAlerts.h"
#include "app/entry/HotKeys.h"
#include "connections/list/ConnectionUploadPreferences.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {

namespace {

// Runs the event loop until no alert is waiting (answers come from $SV_ALERT_ANSWERS); an
// answer's completion may queue the next alert.
void settleAlerts() {
    QElapsedTimer timer;
    timer.start();
    int quiet = 0;
    while (quiet < 3 && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        quiet = AlertService::shared()->pendingCount() == 0 ? quiet + 1 : 0;
    }
}

bool parseRow(const QString& text, int& row) {
    bool ok = false;
    row = text.toInt(&ok);
    return ok && row >= 0;
}

int rows(SettingsConnectionsViewController& page, const Args& args) {
    QJsonArray array;
    const QList<QVariantMap> all = page.rows();
    for (int r = 0; r < all.size(); ++r) {
        const QVariantMap& row = all.at(r);
        if (args.json) {
            array.append(QJsonObject::fromVariantMap(row));
            continue;
        }
        print(QStringLiteral("%1\t%2\t%3%4%5")
                  .arg(r)
                  .arg(row.value(QStringLiteral("key")).toString(),
                       row.value(QStringLiteral("name")).toString(),
                       row.value(QStringLiteral("isDefault")).toBool() ? QStringLiteral("\tdefault")
                                                                       : QString(),
                       row.value(QStringLiteral("autoDeletion")).toBool()
                           ? QStringLiteral("\tautodelete")
                           : QString()));
    }
    if (args.json)
        printJson(array);
    return 0;
}

int connectionList(const Args& args) {
    const QString usage = QStringLiteral(
        "usage: connection-list rows [--filter-chooser] [--json] | "
        "default|chooser|edit|delete|duplicate ROW [--filter-chooser] | rename ROW NAME | "
        "drop ROW BEFOREROW [--filter-chooser] | shortcut ROW COMBO|--clear");
    if (args.positional.isEmpty())
        return fail(usage);
    if (!openSecureStore())
        return 1;
    AlertService::setShared(std::make_shared<ToolAlertService>());
    // The hot key itself belongs to the running application; a tool process only drops the
    // binding a deleted connection leaves in the store.
    connectionlisthooks::install(
        {[](const QString& key) { HotKeys::unregisterShortcutForConnection(key); },
         {},
         {},
         {},
         {},
         {}});
    SettingsConnectionsViewController page;
    page.setFilterShowInChooser(args.flag(QStringLiteral("filter-chooser")));
    const QString verb = args.positional.first();
    if (verb == QLatin1String("rows"))
        return rows(page, args);
    int row = -1;
    if (args.positional.size() < 2 || !parseRow(args.positional.at(1), row))
        return fail(usage);
    if (row >= page.rowCount())
        return fail(QStringLiteral("no row %1: the list has %2").arg(row).arg(page.rowCount()));
    const QString key = page.row(row).value(QStringLiteral("key")).toString();
    if (verb == QLatin1String("default")) {
        page.makeDefault(row);
    } else if (verb == QLatin1String("chooser")) {
        page.showInChooserAction(row);
    } else if (verb == QLatin1String("edit")) {
        QString opened;
        QObject::connect(&page, &SettingsConnectionsViewController::editRequested,
                         [&opened](const QString& id, const QVariantMap&) { opened = id; });
        page.editConnection(row);
        print(opened.isEmpty() ? QStringLiteral("no page") : opened);
    } else if (verb == QLatin1String("delete")) {
        page.deleteConnection(row);
    } else if (verb == QLatin1String("duplicate")) {
        const QString copy = page.duplicate(page.record(row));
        if (!copy.isEmpty())
            print(copy);
    } else if (verb == QLatin1String("rename")) {
        if (args.positional.size() != 3)
            return fail(usage);
        page.finishRename(key, args.positional.at(2), true);
    } else if (verb == QLatin1String("drop")) {
        int before = -1;
        if (args.positional.size() != 3 || !parseRow(args.positional.at(2), before))
            return fail(usage);
        if (!page.dropRow(row, before))
            return fail(QStringLiteral("the drop was refused"));
    } else if (verb == QLatin1String("shortcut")) {
        std::optional<Shortcut> shortcut;
        if (!args.flag(QStringLiteral("clear"))) {
            if (args.positional.size() != 3)
                return fail(usage);
            auto parsed = Shortcut::fromText(args.positional.at(2));
            if (!parsed)
                return fail(parsed.error().message);
            shortcut = *parsed;
        }
        page.storeShortcut(key, shortcut);
        print(shortcut ? shortcut->text() : QStringLiteral("cleared"));
    } else {
        return fail(usage);
    }
    settleAlerts();
    // A deleted connection's keyring items go on a global queue, before the tool does.
    dispatch::waitForGlobalQueues();
    return 0;
}

const QList<std::pair<QString, QStringList (*)()>>& prefControls() {
    static const QList<std::pair<QString, QStringList (*)()>> controls{
        {QStringLiteral("randomize"), &ConnectionUploadPreferences::randomizeItems},
        {QStringLiteral("hash"), &ConnectionUploadPreferences::segmentItems},
        {QStringLiteral("landing"), &ConnectionUploadPreferences::segmentItems},
        {QStringLiteral("design"), &ConnectionUploadPreferences::designItems},
        {QStringLiteral("shortener"), &ConnectionUploadPreferences::shortenerItems},
        {QStringLiteral("encryption"), &ConnectionUploadPreferences::segmentItems},
        {QStringLiteral("type"), &ConnectionUploadPreferences::deletionTypeItems},
        {QStringLiteral("days"), &ConnectionUploadPreferences::deletionDaysItems},
    };
    return controls;
}

int* field(UploadPreferenceSelection& s, const QString& name) {
    if (name == QLatin1String("randomize"))
        return &s.randomize;
    if (name == QLatin1String("hash"))
        return &s.hash;
    if (name == QLatin1String("landing"))
        return &s.landingPage;
    if (name == QLatin1String("design"))
        return &s.design;
    if (name == QLatin1String("shortener"))
        return &s.shortener;
    if (name == QLatin1String("encryption"))
        return &s.encryption;
    if (name == QLatin1String("type"))
        return &s.deletionType;
    if (name == QLatin1String("days"))
        return &s.deletionDays;
    return nullptr;
}

int uploadPrefs(const Args& args) {
    const QString usage =
        QStringLiteral("usage: uploadprefs get KEY [--json] | set KEY NAME=ITEM… | reset KEY");
    if (args.positional.size() < 2)
        return fail(usage);
    if (!openSecureStore())
        return 1;
    const QString verb = args.positional.at(0);
    const QString key = args.positional.at(1);
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    if (record.isEmpty())
        return fail(QStringLiteral("no connection %1").arg(key));
    if (verb == QLatin1String("reset")) {
        ConnectionUploadPreferences::reset(key);
        return 0;
    }
    UploadPreferenceSelection selection = ConnectionUploadPreferences::load(key);
    if (verb == QLatin1String("set")) {
        const UploadPreferenceSelection loaded = selection;
        for (const QString& assignment : args.positional.mid(2)) {
            const qsizetype eq = assignment.indexOf(QLatin1Char('='));
            const QString name = assignment.left(eq);
            int* value = eq > 0 ? field(selection, name) : nullptr;
            if (!value)
                return fail(QStringLiteral("unknown control in \"%1\"").arg(assignment));
            QStringList items;
            for (const auto& [n, list] : prefControls())
                if (n == name)
                    items = list();
            const int index = static_cast<int>(items.indexOf(assignment.mid(eq + 1)));
            if (index < 0)
                return fail(
                    QStringLiteral("%1 has no item \"%2\"; its items: %3")
                        .arg(name, assignment.mid(eq + 1), items.join(QStringLiteral(", "))));
            *value = index;
        }
        ConnectionUploadPreferences::save(key, selection, loaded);
        return 0;
    }
    if (verb != QLatin1String("get"))
        return fail(usage);
    const bool landing = ConnectionUploadPreferences::hasLandingPages(
        dict::getString(record, connkeys::uploadMethod));
    QJsonObject json;
    for (const auto& [name, list] : prefControls()) {
        const int index = *field(selection, name);
        const bool enabled =
            landing || (name != QLatin1String("landing") && name != QLatin1String("encryption") &&
                        name != QLatin1String("design"));
        json.insert(name, QJsonObject{{QStringLiteral("item"), index},
                                      {QStringLiteral("title"), list().value(index)},
                                      {QStringLiteral("enabled"), enabled}});
        if (!args.json)
            print(QStringLiteral("%1\t%2%3")
                      .arg(name, list().value(index),
                           enabled ? QString() : QStringLiteral("\tdisabled")));
    }
    json.insert(QStringLiteral("sample"),
                ConnectionUploadPreferences::randomizeSample(selection.randomize));
    if (args.json)
        printJson(json);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("connection-list"),
                QStringLiteral("connection-list rows [--filter-chooser] [--json] | "
                               "default|chooser|edit|delete|duplicate ROW [--filter-chooser] | "
                               "rename ROW NAME | drop ROW BEFOREROW [--filter-chooser] | "
                               "shortcut ROW COMBO|--clear"),
                {QStringLiteral("filter-chooser"), QStringLiteral("clear")}, connectionList);

SV_TOOL_COMMAND(QStringLiteral("uploadprefs"),
                QStringLiteral("uploadprefs get KEY [--json] | set KEY NAME=ITEM… | reset KEY"), {},
                uploadPrefs);

} // namespace sv::tool

// svtool list-history menu | run: the list-style history window's record menu, with the
// submenus that fill later, and its entries run headless.
#include "HistoryJson.h"
#include "ListHistoryMenuCommands.h"
#include "RecordTool.h"
#include "ToolAlerts.h"
#include "history/ListHistoryMenu.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace sv::tool {
namespace {

// Runs the event loop (and lets the global queues work) until `finished` holds or the deadline
// passes.
bool settle(const std::function<bool()>& finished, int deadlineMs) {
    QElapsedTimer timer;
    timer.start();
    while (!finished() && timer.elapsed() < deadlineMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return finished();
}

std::unique_ptr<ListHistoryMenu> openMenu(const QString& identifier) {
    const HistoryStore::UploadPtr upload = openRecord(identifier);
    if (!upload)
        return nullptr;
    // The statistics go through the record's connection, which only the keyring's secret opens.
    if (ListHistoryMenu::showsStats(*upload) && !openSecureStore())
        return nullptr;
    auto menu = std::make_unique<ListHistoryMenu>(VXCoreDataService::historyStore(), upload);
    menu->start();
    return menu;
}

int menu(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: list-history menu ID [--json]"));
    const std::unique_ptr<ListHistoryMenu> menu = openMenu(args.positional.at(1));
    if (!menu)
        return 1;
    // A statistics request gives up after 10 s; the share services answer at once.
    if (!settle([&] { return !menu->pending(); }, 30000))
        std::fprintf(stderr, "svtool: a submenu was still loading\n");
    const std::vector<MenuRow> rows = menu->rows();
    if (args.json)
        printJson(menuJson(rows));
    else
        printMenu(rows, 0);
    return 0;
}

// Runs one entry, waits for what it started to end (the shortening of a copy, a server
// deletion), then prints the clipboard's text and whether the record is still in the history.
int run(const Args& args) {
    if (args.positional.size() != 3)
        return fail(QStringLiteral("usage: list-history run ID ENTRY"));
    AlertService::setShared(std::make_shared<ToolAlertService>());
    const QString identifier = args.positional.at(1);
    const std::unique_ptr<ListHistoryMenu> menu = openMenu(identifier);
    if (!menu || !openSecureStore())
        return 1;
    installDeleteMembers();
    settle([&] { return !menu->pending(); }, 30000);
    const QString entry = args.positional.at(2);
    bool finished = false;
    if (!menu->perform(entry, [&finished] { finished = true; }))
        return fail(QStringLiteral("%1 is no enabled entry of the menu").arg(entry));
    if (!settle([&] { return finished; }, 30 * 60 * 1000))
        return fail(QStringLiteral("%1 did not end").arg(entry));
    settleDeletions();
    print(QStringLiteral("clipboard: %1").arg(Clipboard::shared()->text()));
    print(VXCoreDataService::historyStore().uploadById(identifier) ? QStringLiteral("kept")
                                                                   : QStringLiteral("removed"));
    return 0;
}

} // namespace

int listHistoryMenuCommand(const Args& args, const QString& usage) {
    const QString verb = args.positional.value(0);
    if (verb == QLatin1String("menu"))
        return menu(args);
    if (verb == QLatin1String("run"))
        return run(args);
    return fail(usage);
}

} // namespace sv::tool

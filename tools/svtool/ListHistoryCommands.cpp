// svtool list-history query RULE | clear: the list-style history window's model, headless.
#include "HistoryJson.h"
#include "ListHistoryMenuCommands.h"
#include "ToolAlerts.h"
#include "history/VXHistoryViewController.h"
#include "platform/SecureDefaults.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "list-history query RULE [--json] | clear | menu ID [--json] | run ID ENTRY: the list-style "
    "history window: the uploads a structured query lists (its text form, as the query editor "
    "writes it), newest first; clear asks, then empties the history (refused while an upload "
    "runs); a record's menu once its submenus have filled (Stats, Share URL), and one of its "
    "entries run (prints the clipboard and whether the record is kept)");

// The window's model over the process's history, its first load done.
std::unique_ptr<VXHistoryViewController> makeController(NotificationCenter& center) {
    ListHistoryServices services = ListHistoryServices::standard();
    services.store = &openedHistoryStore();
    services.center = &center;
    services.alerts = AlertService::shared();
    services.exportHistory = {};
    services.openUrl = {};
    // Connections live in the encrypted defaults; without the keyring every row shows "-".
    const bool secure = SecureDefaults::standard().hasSecret();
    services.connectionWithKey = [secure](const QString& key) {
        return secure ? VXCoreDataService::sharedInstance().getConnectionWithKey(key) : Dict();
    };
    auto controller = std::make_unique<VXHistoryViewController>(std::move(services));
    controller->windowDidLoad();
    return controller;
}

// Lets the alerts be answered and their completions run.
void settle(int maxMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (AlertService::shared()->pendingCount() > 0 && timer.elapsed() < maxMs);
}

int query(const Args& args) {
    if (args.positional.size() != 2)
        return fail(kUsage);
    if (!openedHistoryStore().isOpen())
        return fail(QStringLiteral("The upload history could not be opened."));
    NotificationCenter center;
    auto controller = makeController(center);
    QString error;
    if (!controller->searchWithPredicate(args.positional.at(1), &error))
        return fail(error);
    const QList<HistoryStore::UploadPtr> uploads = controller->historyCache();
    if (args.json) {
        QJsonArray list;
        for (const HistoryStore::UploadPtr& u : uploads)
            list.append(uploadJson(u));
        printJson(list);
        return 0;
    }
    print(controller->subtitle());
    for (const HistoryStore::UploadPtr& u : uploads)
        print(QStringLiteral("%1\t%2\t%3\t%4")
                  .arg(u->identifier, u->date.toUTC().toString(Qt::ISODate), u->originalFilename,
                       u->url));
    return 0;
}

int clear(const Args& args) {
    if (args.positional.size() != 1)
        return fail(kUsage);
    if (!openedHistoryStore().isOpen())
        return fail(QStringLiteral("The upload history could not be opened."));
    AlertService::setShared(std::make_shared<ToolAlertService>());
    NotificationCenter center;
    auto controller = makeController(center);
    const qsizetype before = controller->count();
    bool closed = false;
    QObject::connect(controller.get(), &WindowModel::closeRequested, [&closed] { closed = true; });
    controller->clearHistory();
    settle();
    const qsizetype after = controller->count();
    print(QStringLiteral("%1 uploads removed%2")
              .arg(before - after)
              .arg(closed ? QStringLiteral(", window closed") : QString()));
    return 0;
}

int menu(const Args& args) {
    return listHistoryMenuCommand(args, kUsage);
}

// The sub-verbs, by name.
const QList<std::pair<QString, int (*)(const Args&)>> kVerbs = {
    {QStringLiteral("query"), &query},
    {QStringLiteral("clear"), &clear},
    {QStringLiteral("menu"), &menu},
    {QStringLiteral("run"), &menu},
};

int listHistory(const Args& args) {
    const QString verb = args.positional.value(0);
    for (const auto& [name, run] : kVerbs)
        if (verb == name)
            return run(args);
    return fail(kUsage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("list-history"), kUsage, {}, listHistory);

} // namespace sv::tool

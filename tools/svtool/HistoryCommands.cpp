// svtool history: the upload history as the application stores it, for checking from a shell.
#include "Command.h"
#include "HistoryJson.h"
#include "history/ScheduledDeletionsViewModel.h"
#include "store/HistoryGenerator.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "usage: history list [--json] | payload --last | query [--search T] [--ext E]... "
    "[--connection K]... [--tag ID]... [--static NAME]... [--device NAME]... [--json] | popup "
    "[--json] | expired [--json] | scheduled [--search T] [--json] | generate --rows N --seed S | rules list "
    "[--json] | rules add TAG_ID [conditions] | rules delete RULE_ID | rules apply [--timing] | menu "
    "ID... [--json] | copy ID [--direct] [--long] | delete-server ID... | clear");

void printUploads(const QList<HistoryStore::UploadPtr>& uploads, bool json) {
    if (json) {
        QJsonArray list;
        for (const auto& upload : uploads)
            list.append(uploadJson(upload));
        printJson(list);
        return;
    }
    for (const auto& u : uploads)
        print(QStringLiteral("%1\t%2\t%3\t%4")
                  .arg(u->identifier, u->date.toUTC().toString(Qt::ISODate), u->originalFilename,
                       u->url));
    print(QStringLiteral("%1 uploads").arg(uploads.size()));
}

int printFetch(const HistoryStore::Uploads& uploads, bool json) {
    if (!uploads)
        return fail(QStringLiteral("the upload history could not be read (details in the log)"));
    printUploads(*uploads, json);
    return 0;
}

int generate(HistoryStore& store, const Args& args) {
    bool rowsOk = false, seedOk = false;
    HistoryGeneratorOptions options;
    options.rows = args.value(QStringLiteral("rows")).toInt(&rowsOk);
    options.seed = args.value(QStringLiteral("seed")).toULongLong(&seedOk);
    if (!rowsOk || !seedOk || options.rows < 0)
        return fail(QStringLiteral("usage: history generate --rows N --seed S"));
    if (Status s = generateHistory(store, options); !s)
        return fail(s.error().message);
    print(QStringLiteral("%1 uploads").arg(options.rows));
    return 0;
}

int history(const Args& args) {
    const QString verb = args.positional.value(0);
    static const QStringList storeVerbs = {QStringLiteral("list"),    QStringLiteral("payload"),
                                           QStringLiteral("query"),   QStringLiteral("popup"),
                                           QStringLiteral("expired"), QStringLiteral("scheduled"),
                                           QStringLiteral("generate")};
    if (!storeVerbs.contains(verb))
        return historyWindowCommand(args, kUsage);
    if (args.positional.size() != 1)
        return fail(kUsage);
    HistoryStore& store = openedHistoryStore();
    if (!store.isOpen())
        return fail(QStringLiteral("the upload history %1 cannot be opened (details in the log)")
                        .arg(store.path()));
    if (verb == QLatin1String("query"))
        return printFetch(store.execute(queryRequest(args)), args.json);
    if (verb == QLatin1String("popup"))
        return printFetch(store.uploadHistoryForPopup(), args.json);
    if (verb == QLatin1String("expired")) {
        printUploads(store.uploadHistoryWithExpiredUploads(), args.json);
        return 0;
    }
    if (verb == QLatin1String("scheduled")) {
        // As the scheduled-deletions window lists them, its search applied.
        ScheduledDeletionsViewModel scheduled(ScheduledDeletionsServices::standard(store));
        scheduled.setSearchText(args.value(QStringLiteral("search")));
        scheduled.reloadWithNotification();
        printUploads(scheduled.uploads(), args.json);
        return 0;
    }
    if (verb == QLatin1String("generate"))
        return generate(store, args);
    const QList<HistoryStore::UploadPtr> uploads = store.historyFetchRequest();

    if (verb == QLatin1String("payload")) {
        if (!args.flag(QStringLiteral("last")))
            return fail(kUsage);
        if (uploads.isEmpty())
            return fail(QStringLiteral("the history is empty"));
        const QByteArray bytes = store.payloadOf(uploads.first());
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return 0;
    }
    if (args.json) {
        QJsonArray list;
        for (const auto& upload : uploads)
            list.append(uploadJson(upload));
        printJson(list);
        return 0;
    }
    for (const auto& u : uploads)
        print(QStringLiteral("%1\t%2\t%3\t%4")
                  .arg(u->identifier, u->date.toUTC().toString(Qt::ISODate), u->originalFilename,
                       u->url));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("history"),
    QStringLiteral("history list [--json] | payload --last | query [filters] | popup | "
                   "expired | scheduled [--search T] | sidebar | vm --post NAME[=OBJECT] | tag … | rules … | "
                   "export --out DIR [filters] | generate --rows N --seed S | menu ID... | "
                   "copy ID [--direct] [--long] | delete-server ID... | clear: the upload "
                   "history, newest first (payload writes the newest record's "
                   "archived payload to stdout)"),
    {QStringLiteral("last"), QStringLiteral("timing"), QStringLiteral("direct"), QStringLiteral("long")},
    history);

} // namespace sv::tool

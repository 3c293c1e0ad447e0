// svtool autodelete: the schedules of automatic deletion (schedule, cancel, list) and one pass
// of it, optionally as though offline or at another time.
#include "Command.h"
#include "RecordTool.h"
#include "ToolAlerts.h"
#include "deletion/AutomaticFileDeletion.h"
#include "store/VXCoreDataService.h"
#include "store/services/AutomaticFileDeletionHelper.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "usage: autodelete schedule ID --type T --days N | cancel ID | list [--json] | run [--offline] "
    "[--at TIME]");

QString dateText(const QDateTime& date) {
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

int schedule(const Args& args) {
    bool typeOk = false, daysOk = false;
    const qint64 type = args.value(QStringLiteral("type")).toLongLong(&typeOk);
    const qint64 days = args.value(QStringLiteral("days")).toLongLong(&daysOk);
    if (args.positional.size() != 2 || !typeOk || !daysOk)
        return fail(kUsage);
    const HistoryStore::UploadPtr record = openRecord(args.positional.at(1));
    if (!record)
        return 1;
    AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(VXCoreDataService::historyStore(),
                                                               record->identifier, type, days);
    print(dateText(record->autodeleteDate));
    return 0;
}

int cancel(const Args& args) {
    if (args.positional.size() != 2)
        return fail(kUsage);
    const HistoryStore::UploadPtr record = openRecord(args.positional.at(1));
    if (!record)
        return 1;
    AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(VXCoreDataService::historyStore(),
                                                                  record->identifier);
    return 0;
}

int list(const Args& args) {
    if (!openHistory())
        return 1;
    QJsonArray json;
    for (const HistoryStore::UploadPtr& u :
         AutomaticFileDeletionHelper::getAutomaticDeletions(VXCoreDataService::historyStore())) {
        json.append(QJsonObject{{QStringLiteral("identifier"), u->identifier},
                                {QStringLiteral("originalFilename"), u->originalFilename},
                                {QStringLiteral("autodeleteDate"), dateText(u->autodeleteDate)},
                                {QStringLiteral("autodeleteType"), u->autodeleteType}});
        if (!args.json)
            print(QStringLiteral("%1 %2 type %3 %4")
                      .arg(dateText(u->autodeleteDate), u->identifier)
                      .arg(u->autodeleteType)
                      .arg(u->originalFilename));
    }
    if (args.json)
        printJson(json);
    return 0;
}

int run(const Args& args) {
    if (!openHistory())
        return 1;
    AutomaticFileDeletion::Options options;
    if (args.has(QStringLiteral("at"))) {
        const QDateTime at = QDateTime::fromString(args.value(QStringLiteral("at")), Qt::ISODate);
        if (!at.isValid())
            return fail(QStringLiteral("--at takes a date and time such as 2030-01-31T12:00:00Z"));
        options.clock = [at] { return at; };
    }
    if (args.flag(QStringLiteral("offline")))
        options.online = [] { return false; };
    installDeleteMembers();
    AutomaticFileDeletion pass(VXCoreDataService::historyStore(), options);
    int deleted = -1;
    pass.automaticFileDeletion([&deleted](int count) {
        deleted = count;
        QCoreApplication::quit();
    });
    if (deleted < 0) {
        QTimer::singleShot(60 * 60 * 1000, [] { QCoreApplication::exit(2); });
        QCoreApplication::exec();
    }
    settleDeletions();
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("deletedFromServer"), deleted}});
    else
        print(QStringLiteral("%1 deleted from their servers").arg(deleted));
    return 0;
}

int autodelete(const Args& args) {
    if (!openSecureStore())
        return 1;
    AlertService::setShared(std::make_shared<ToolAlertService>());
    const QString verb = args.positional.value(0);
    if (verb == QLatin1String("schedule"))
        return schedule(args);
    if (verb == QLatin1String("cancel"))
        return cancel(args);
    if (verb == QLatin1String("list"))
        return list(args);
    if (verb == QLatin1String("run"))
        return run(args);
    return fail(kUsage);
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("autodelete"),
    QStringLiteral("autodelete schedule ID --type T --days N | cancel ID | list [--json] | "
                   "run [--offline] [--at TIME]"),
    {QStringLiteral("offline")}, autodelete);

} // namespace sv::tool

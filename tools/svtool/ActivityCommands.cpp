// svtool activity: the activity log (uploads and deletions) as its window lists it, newest first
// and searched by message or link, and its emptying.
#include "Command.h"
#include "store/ActivityLog.h"
#include "store/ActivityLogViewModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: activity list [--search T] [--json] | clear");

QJsonValue optional(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue();
}

int list(const Args& args) {
    ActivityLog& log = ActivityLog::sharedInstance();
    // The window shows a damaged file as an empty log; here it is an error.
    if (const auto read = log.readEvents(); !read)
        return fail(read.error().message +
                    QStringLiteral(" It is kept as a copy before the log is next written."));
    ActivityLogViewModel model(log);
    model.setSearchText(args.value(QStringLiteral("search")));
    model.reload();
    const QList<ActivityLogEvent>& events = model.events();
    if (args.json) {
        QJsonArray list;
        for (const ActivityLogEvent& e : events)
            list.append(
                QJsonObject{{QStringLiteral("id"), e.identifier().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("date"), e.date().toUTC().toString(Qt::ISODateWithMs)},
                            {QStringLiteral("type"), e.type()},
                            {QStringLiteral("typeName"), e.typeToString()},
                            {QStringLiteral("message"), e.message()},
                            {QStringLiteral("uploadId"), optional(e.uploadId())},
                            {QStringLiteral("uploadUrl"), optional(e.uploadUrl())}});
        printJson(list);
        return 0;
    }
    for (const ActivityLogEvent& e : events)
        print(QStringLiteral("%1\t%2\t%3")
                  .arg(e.date().toUTC().toString(Qt::ISODate), e.typeToString(), e.message()));
    return 0;
}

int activity(const Args& args) {
    const QString verb = args.positional.value(0);
    if (args.positional.size() != 1)
        return fail(kUsage);
    if (verb == QLatin1String("list"))
        return list(args);
    if (verb == QLatin1String("clear")) {
        if (const Status cleared = ActivityLog::sharedInstance().clearEventsFromDatabase(); !cleared)
            return fail(cleared.error().message);
        print(QStringLiteral("The activity log is empty."));
        return 0;
    }
    return fail(kUsage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("activity"),
                QStringLiteral("activity list [--search T] [--json] | clear: the activity log, newest first "
                               "(searched by message or link), or emptied"),
                {}, activity);

} // namespace sv::tool

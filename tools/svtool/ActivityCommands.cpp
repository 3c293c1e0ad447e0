// svtool activity list: the activity log (uploads and deletions), oldest first.
#include "Command.h"
#include "store/ActivityLog.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

QJsonValue optional(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue();
}

int activity(const Args& args) {
    if (args.positional.size() != 1 || args.positional.first() != QLatin1String("list"))
        return fail(QStringLiteral("usage: activity list [--json]"));
    const auto read = ActivityLog::sharedInstance().readEvents();
    if (!read)
        return fail(read.error().message +
                    QStringLiteral(" It is kept as a copy before the log is next written."));
    const QList<ActivityLogEvent>& events = *read;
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

} // namespace

SV_TOOL_COMMAND(QStringLiteral("activity"),
                QStringLiteral("activity list [--json]: the activity log, oldest first"), {},
                activity);

} // namespace sv::tool

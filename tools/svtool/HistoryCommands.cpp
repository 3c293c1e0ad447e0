// svtool history: the upload history as the application stores it, for checking from a shell.
#include "Command.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: history list [--json] | history payload --last");

QJsonValue orNull(const QString& text) {
    return text.isNull() ? QJsonValue() : QJsonValue(text);
}

QJsonValue dateValue(const QDateTime& date) {
    return date.isValid() ? QJsonValue(date.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}

QJsonObject toJson(const Upload& u) {
    QJsonArray tags;
    for (const QString& tag : u.tags)
        tags.append(tag);
    return QJsonObject{{QStringLiteral("identifier"), orNull(u.identifier)},
                       {QStringLiteral("date"), dateValue(u.date)},
                       {QStringLiteral("originalFilename"), orNull(u.originalFilename)},
                       {QStringLiteral("url"), orNull(u.url)},
                       {QStringLiteral("directUrl"), orNull(u.directUrl)},
                       {QStringLiteral("uploadType"), orNull(u.uploadType)},
                       {QStringLiteral("uploadedTo"), orNull(u.uploadedTo)},
                       {QStringLiteral("connectionKey"), orNull(u.connectionKey)},
                       {QStringLiteral("isImage"), u.isImage},
                       {QStringLiteral("isScreenshot"), u.isScreenshot},
                       {QStringLiteral("isDirectory"), u.isDirectory},
                       {QStringLiteral("autodeleteType"), u.autodeleteType},
                       {QStringLiteral("autodeleteDate"), dateValue(u.autodeleteDate)},
                       {QStringLiteral("upload_device_name"), orNull(u.upload_device_name)},
                       {QStringLiteral("payloadSize"), u.payload.size()},
                       {QStringLiteral("tags"), tags}};
}

int history(const Args& args) {
    const QString verb = args.positional.value(0);
    if (args.positional.size() != 1 ||
        (verb != QLatin1String("list") && verb != QLatin1String("payload")))
        return fail(kUsage);
    HistoryStore store;
    if (const Status opened = store.initCoreData(); !opened)
        return fail(QStringLiteral("the upload history %1 cannot be opened: %2")
                        .arg(store.path(), opened.error().message));
    const QList<HistoryStore::UploadPtr> uploads = store.historyFetchRequest();

    if (verb == QLatin1String("payload")) {
        if (!args.flag(QStringLiteral("last")))
            return fail(kUsage);
        if (uploads.isEmpty())
            return fail(QStringLiteral("the history is empty"));
        const QByteArray& bytes = uploads.first()->payload;
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return 0;
    }
    if (args.json) {
        QJsonArray list;
        for (const auto& upload : uploads)
            list.append(toJson(*upload));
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

SV_TOOL_COMMAND(QStringLiteral("history"),
                QStringLiteral("history list [--json] | payload --last: the upload history, "
                               "newest first (payload writes the newest record's archived "
                               "payload to stdout)"),
                {QStringLiteral("last")}, history);

} // namespace sv::tool

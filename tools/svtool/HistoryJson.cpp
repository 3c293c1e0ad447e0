#include "HistoryJson.h"

#include "store/VXCoreDataService.h"

#include <QJsonArray>

namespace sv::tool {

QJsonValue orNull(const QString& text) {
    return text.isNull() ? QJsonValue() : QJsonValue(text);
}

static QJsonValue dateValue(const QDateTime& date) {
    return date.isValid() ? QJsonValue(date.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}

QJsonObject uploadJson(const HistoryStore::UploadPtr& upload) {
    const Upload& u = *upload;
    const qsizetype payloadSize = openedHistoryStore().payloadOf(upload).size();
    QJsonArray tags;
    for (const QString& tag : u.tags)
        tags.append(tag);
    return QJsonObject{{QStringLiteral("identifier"), orNull(u.identifier)},
                       {QStringLiteral("date"), dateValue(u.date)},
                       {QStringLiteral("originalFilename"), orNull(u.originalFilename)},
                       {QStringLiteral("url"), orNull(u.url)},
                       {QStringLiteral("directUrl"), orNull(u.directUrl)},
                       {QStringLiteral("restrictedUrl"), orNull(u.restrictedUrl)},
                       {QStringLiteral("landingPageFolder"), orNull(u.landingPageFolder)},
                       {QStringLiteral("aiDescription"), orNull(u.aiDescription)},
                       {QStringLiteral("uploadType"), orNull(u.uploadType)},
                       {QStringLiteral("uploadedTo"), orNull(u.uploadedTo)},
                       {QStringLiteral("connectionKey"), orNull(u.connectionKey)},
                       {QStringLiteral("isImage"), u.isImage},
                       {QStringLiteral("isScreenshot"), u.isScreenshot},
                       {QStringLiteral("isDirectory"), u.isDirectory},
                       {QStringLiteral("autodeleteType"), u.autodeleteType},
                       {QStringLiteral("autodeleteDate"), dateValue(u.autodeleteDate)},
                       {QStringLiteral("upload_device_name"), orNull(u.upload_device_name)},
                       {QStringLiteral("upload_device_type"), int(u.upload_device_type)},
                       {QStringLiteral("payloadSize"), payloadSize},
                       {QStringLiteral("tags"), tags}};
}

HistoryFilterOptions filterOptions(const Args& args) {
    return {args.value(QStringLiteral("search")),   args.all(QStringLiteral("ext")),
            args.all(QStringLiteral("connection")), args.all(QStringLiteral("tag")),
            args.all(QStringLiteral("static")),     args.all(QStringLiteral("device"))};
}

HistoryFetchRequest queryRequest(const Args& args) {
    const HistoryFilterOptions o = filterOptions(args);
    return {HistoryStore::predicateWithSearchTerm(o.search, o.extensions, o.connections,
                                                  std::nullopt, o.tags, o.statics, o.devices)};
}

HistoryStore& openedHistoryStore() {
    return VXCoreDataService::historyStore();
}

} // namespace sv::tool

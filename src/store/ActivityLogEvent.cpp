#include "store/ActivityLogEvent.h"

#include <QStringList>

namespace sv {

namespace {

const QString kClass = QStringLiteral("$class");
const QString kUuidClass = QStringLiteral("NSUUID");
const QString kUuidBytes = QStringLiteral("NS.uuidbytes");
const QString kId = QStringLiteral("id");
const QString kDate = QStringLiteral("date");
const QString kType = QStringLiteral("type");
const QString kMessage = QStringLiteral("message");
const QString kUploadId = QStringLiteral("uploadId");
const QString kUploadUrl = QStringLiteral("uploadUrl");

Error damaged(const QString& what) {
    return makeError(QStringLiteral("ActivityLog"), 1,
                     QStringLiteral("The activity log holds a damaged event (%1).").arg(what));
}

bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// An optional string field: absent is fine, any other kind is damage.
bool readOptionalString(const QVariantMap& map, const QString& key, std::optional<QString>& out) {
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return true;
    if (it->typeId() != QMetaType::QString)
        return false;
    out = it->toString();
    return true;
}

} // namespace

ActivityLogEvent::ActivityLogEvent(QUuid identifier, QDateTime date, qint64 type, QString message,
                                   std::optional<QString> uploadId,
                                   std::optional<QString> uploadUrl)
    : m_identifier(identifier)
    , m_date(std::move(date))
    , m_type(type)
    , m_message(std::move(message))
    , m_uploadId(std::move(uploadId))
    , m_uploadUrl(std::move(uploadUrl)) {}

QString ActivityLogEvent::typeToString(qint64 type) {
    switch (type) {
    case Upload:
        return QStringLiteral("Upload");
    case DeletedServer:
        return QStringLiteral("Deleted (Server)");
    case DeletedHistory:
        return QStringLiteral("Deleted (History)");
    case DeletedAutomatic:
        return QStringLiteral("Deleted (Automatic)");
    default:
        return QStringLiteral("<unknown>");
    }
}

QStringList ActivityLogEvent::archiveClasses() {
    return {kClassName, kUuidClass};
}

QVariantMap ActivityLogEvent::toArchiveObject() const {
    QVariantMap object{{kClass, kClassName}, {kType, m_type}};
    if (!m_identifier.isNull())
        object.insert(kId,
                      QVariantMap{{kClass, kUuidClass}, {kUuidBytes, m_identifier.toRfc4122()}});
    if (m_date.isValid())
        object.insert(kDate, m_date.toUTC());
    if (!m_message.isNull())
        object.insert(kMessage, m_message);
    if (m_uploadId)
        object.insert(kUploadId, *m_uploadId);
    if (m_uploadUrl)
        object.insert(kUploadUrl, *m_uploadUrl);
    return object;
}

Result<ActivityLogEvent> ActivityLogEvent::fromArchiveObject(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap)
        return damaged(QStringLiteral("not an object"));
    const QVariantMap map = value.toMap();
    if (map.value(kClass).toString() != kClassName)
        return damaged(QStringLiteral("unexpected class"));

    ActivityLogEvent event;
    if (map.contains(kId)) {
        const QVariantMap uuid = map.value(kId).toMap();
        const QByteArray bytes = uuid.value(kUuidBytes).toByteArray();
        if (uuid.value(kClass).toString() != kUuidClass || bytes.size() != 16)
            return damaged(QStringLiteral("identifier"));
        event.m_identifier = QUuid::fromRfc4122(bytes);
    }
    if (map.contains(kDate)) {
        if (map.value(kDate).typeId() != QMetaType::QDateTime)
            return damaged(QStringLiteral("date"));
        event.m_date = map.value(kDate).toDateTime().toUTC();
    }
    if (map.contains(kType)) {
        if (!isInteger(map.value(kType)))
            return damaged(QStringLiteral("type"));
        event.m_type = map.value(kType).toLongLong();
    }
    std::optional<QString> message;
    if (!readOptionalString(map, kMessage, message) ||
        !readOptionalString(map, kUploadId, event.m_uploadId) ||
        !readOptionalString(map, kUploadUrl, event.m_uploadUrl))
        return damaged(QStringLiteral("text field"));
    event.m_message = message.value_or(QString());
    return event;
}

} // namespace sv

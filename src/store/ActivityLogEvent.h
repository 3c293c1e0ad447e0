#pragma once

// One entry of the activity log. It is archived as an object of class "ActivityLogEvent" with the
// keys "id" (an NSUUID), "date", "type", "message", "uploadId" and "uploadUrl"; a missing value
// is left out of the archive.

#include "platform/Error.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <optional>

namespace sv {

class ActivityLogEvent {
public:
    enum Type : qint64 {
        Upload = 1,
        DeletedServer = 2,
        DeletedHistory = 3,
        DeletedAutomatic = 4,
    };

    inline static const QString kClassName = QStringLiteral("ActivityLogEvent");

    ActivityLogEvent() = default;
    ActivityLogEvent(QUuid identifier, QDateTime date, qint64 type, QString message,
                     std::optional<QString> uploadId, std::optional<QString> uploadUrl);

    const QUuid& identifier() const { return m_identifier; }
    const QDateTime& date() const { return m_date; }
    qint64 type() const { return m_type; }
    const QString& message() const { return m_message; }
    const std::optional<QString>& uploadId() const { return m_uploadId; }
    const std::optional<QString>& uploadUrl() const { return m_uploadUrl; }

    QString typeToString() const { return typeToString(m_type); }
    static QString typeToString(qint64 type);

    // The archive object ({"$class": "ActivityLogEvent", …}) and back. Decoding checks each
    // field's kind, so a damaged entry is an Error rather than a half-filled event.
    QVariantMap toArchiveObject() const;
    static Result<ActivityLogEvent> fromArchiveObject(const QVariant& object);
    // The classes an activity-log archive may hold besides the Foundation ones.
    static QStringList archiveClasses();

    friend bool operator==(const ActivityLogEvent&, const ActivityLogEvent&) = default;

private:
    QUuid m_identifier;
    QDateTime m_date;
    qint64 m_type = 0;
    QString m_message;
    std::optional<QString> m_uploadId;
    std::optional<QString> m_uploadUrl;
};

} // namespace sv

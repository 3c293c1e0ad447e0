#include "deletion/MemberSupport.h"

#include "platform/Log.h"

namespace sv::deletemember {

QString secret(const DeleteJob& job, SecretKind kind) {
    Dict record = job.connection;
    record.insert(QStringLiteral("key"), job.connectionKey);
    record.insert(QStringLiteral("uploadMethod"), job.uploadType);
    const auto value = ConnectionSecrets::standard().read(record, kind);
    if (!value) {
        SV_LOG_WARNING(QStringLiteral("A %1 secret of the connection could not be read: %2")
                           .arg(job.uploadType, value.error().message));
        return {};
    }
    return value->value_or(QString());
}

QString field(const DeleteJob& job, const char* name) {
    return dict::getString(job.connection, QString::fromLatin1(name));
}

DeleteResult failedBeforeSending(const QString& log, Alert alert) {
    DeleteResult r = DeleteResult::failed(log);
    r.event = false;
    r.icon = false;
    r.alertAlways = true;
    r.alert = std::move(alert);
    return r;
}

Alert alert(const char* id, const QString& title, const QString& text, const QString& button) {
    Alert a = DeleteFrame::errorAlert(text);
    a.identifier = QString::fromLatin1(id);
    a.title = title;
    a.buttons = {button};
    return a;
}

QString fileName(const DeleteJob& job) {
    const QString name = job.context ? job.context->deletionFilename() : QString();
    return name.isEmpty() ? QStringLiteral("the file") : name;
}

DeleteMember member(std::function<DeleteResult(const DeleteJob&)> work, bool silentWhenAborted) {
    DeleteMember m;
    m.work = std::move(work);
    m.silentWhenAborted = silentWhenAborted;
    return m;
}

void add(const char* uploadType, DeleteMember member) {
    const QString type = QString::fromLatin1(uploadType);
    DeleteMembers::registerMember(type, DeletePlanner::operationFor(type), std::move(member));
}

} // namespace sv::deletemember

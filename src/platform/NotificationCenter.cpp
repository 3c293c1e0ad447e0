#include "platform/NotificationCenter.h"

#include "platform/Log.h"
#include "platform/LogRedactor.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace sv {

namespace {

// Data values become base64 in the log; everything else is what JSON makes of the variant.
QJsonValue loggedValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toBase64());
    if (value.typeId() == QMetaType::QVariantMap) {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), loggedValue(it.value()));
        return object;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(loggedValue(item));
        return array;
    }
    return QJsonValue::fromVariant(value);
}

// $SV_NOTIFICATION_LOG: one JSON line per posted notification, its name and user info, with
// every secret the logger would hide redacted. Tests and scripts read it to see what was posted.
void appendToNotificationLog(const QString& name, const Dict& userInfo) {
    const QString path = qEnvironmentVariable("SV_NOTIFICATION_LOG");
    if (path.isEmpty())
        return;
    QJsonObject line{
        {QStringLiteral("name"), name},
        {QStringLiteral("userInfo"), loggedValue(userInfo)},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    const QString text = QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
    const QByteArray bytes = LogRedactor::redact(text).toUtf8() + '\n';
    // One unbuffered append per line, so that lines of several processes never interleave.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        SV_LOG_WARNING(QStringLiteral("Cannot append to the notification log %1: %2")
                           .arg(path, file.errorString()));
}

} // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Handler handler) {
    std::lock_guard lock(m_mutex);
    const Token token = m_next++;
    m_entries.push_back({token, name, std::make_shared<Handler>(std::move(handler))});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const QString& name, const Dict& userInfo, const void* object) {
    std::vector<std::shared_ptr<Handler>> snapshot;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& e : m_entries)
            if (e.name.isEmpty() || e.name == name)
                snapshot.push_back(e.handler);
    }
    appendToNotificationLog(name, userInfo);
    const Notification note{name, object, userInfo};
    for (const auto& handler : snapshot)
        (*handler)(note);
}

ScopedObserver::ScopedObserver(const QString& name, NotificationCenter::Handler handler,
                               NotificationCenter& center)
    : m_center(&center)
    , m_token(center.addObserver(name, std::move(handler))) {}

ScopedObserver::~ScopedObserver() {
    if (m_center)
        m_center->removeObserver(m_token);
}

} // namespace sv

#pragma once

// The client side of the local HTTP endpoint, as the share extension speaks it: the status,
// the connections and an upload, the last two signed with the install's secret. Blocking: not
// for the main thread of the application.

#include "platform/Error.h"

#include <QJsonValue>
#include <QString>

namespace sv::endpointclient {

struct Target {
    QString host = QStringLiteral("127.0.0.1");
    int port = 34344;
    QByteArray secret;
};

Result<QJsonValue> status(const Target& target);
Result<QJsonValue> connections(const Target& target);
// The file's bytes as the body, named by its file name, for the connection `connection` (none
// when empty).
Result<QJsonValue> upload(const Target& target, const QString& path, const QString& connection);

} // namespace sv::endpointclient

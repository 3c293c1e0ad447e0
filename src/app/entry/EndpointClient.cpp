#include "app/entry/EndpointClient.h"

#include "app/entry/VXSignature.h"
#include "platform/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::endpointclient {

namespace {

QString url(const Target& target, const char* path) {
    return QStringLiteral("http://%1:%2%3")
        .arg(target.host)
        .arg(target.port)
        .arg(QString::fromLatin1(path));
}

Result<QJsonValue> send(const HttpRequest& request) {
    auto response = HttpClient().perform(request);
    if (!response)
        return response.error();
    if (response->status != 200)
        return makeError(QStringLiteral("net.lumeno.Skyvessel.Endpoint"), response->status,
                         QStringLiteral("The endpoint answered HTTP %1.").arg(response->status));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response->body, &error);
    if (doc.isNull())
        return makeError(
            QStringLiteral("net.lumeno.Skyvessel.Endpoint"), 1,
            QStringLiteral("The endpoint's answer is no JSON: %1").arg(error.errorString()));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QString timestampNow() {
    return QString::number(VXSignature::referenceTimeNow(), 'f', 3);
}

} // namespace

Result<QJsonValue> status(const Target& target) {
    return send(HttpRequest("GET", url(target, "/status")));
}

Result<QJsonValue> connections(const Target& target) {
    const QString timestamp = timestampNow();
    VXSignature signature(target.secret);
    HttpHeaders headers;
    headers.set(kTimestampHeader, timestamp.toLatin1());
    headers.set(kSignatureHeader, signature.finish(nullptr, nullptr, &timestamp).toLatin1());
    return send(HttpRequest("GET", url(target, "/connections"), headers));
}

Result<QJsonValue> upload(const Target& target, const QString& path, const QString& connection) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("net.lumeno.Skyvessel.Endpoint"), 2,
                         QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    VXSignature signature(target.secret);
    QByteArray chunk;
    while (!(chunk = file.read(1 << 20)).isEmpty())
        signature.addBody(chunk.constData(), chunk.size());
    if (file.error() != QFile::NoError)
        return makeError(QStringLiteral("net.lumeno.Skyvessel.Endpoint"), 2,
                         QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QString name = QFileInfo(path).fileName();
    const QString timestamp = timestampNow();
    HttpHeaders headers;
    headers.set(kFilenameHeader, name.toUtf8());
    // No connection is no header (an empty one never reaches the endpoint), signed as missing.
    if (!connection.isEmpty())
        headers.set(kConnectionHeader, connection.toUtf8());
    headers.set(kTimestampHeader, timestamp.toLatin1());
    headers.set(kSignatureHeader,
                signature.finish(&name, connection.isEmpty() ? nullptr : &connection, &timestamp)
                    .toLatin1());
    headers.set("Content-Type", "application/octet-stream");
    return send(HttpRequest("POST", url(target, "/upload"), headers, HttpBody::fromFile(path)));
}

} // namespace sv::endpointclient

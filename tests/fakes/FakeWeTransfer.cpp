#include "fakes/FakeWeTransfer.h"

#include "TestEnvironment.h"
#include "platform/HttpClient.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace sv::test {

namespace {
QByteArray jsonText(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
const QByteArray kFile = "/v2/transfers/t-1/files/f-1";
} // namespace

FakeWeTransfer::FakeWeTransfer(FakeHttpServer& server, QString apiKey, Storage storage)
    : m_server(server)
    , m_apiKey(std::move(apiKey))
    , m_storage(std::move(storage)) {
    m_server.route("POST", "/v2/authorize",
                   [this](const FakeHttpRequest& r) { return authorize(r); });
    m_server.route("POST", "/v2/transfers",
                   [this](const FakeHttpRequest& r) { return transfers(r); });
    m_server.route("GET", kFile + "/upload-url/*",
                   [this](const FakeHttpRequest& r) { return uploadUrl(r); });
    m_server.route("PUT", kFile + "/upload-complete",
                   [this](const FakeHttpRequest& r) { return complete(r); });
    m_server.route("PUT", "/v2/transfers/t-1/finalize",
                   [this](const FakeHttpRequest& r) { return finalize(r); });
    m_server.route("PUT", "/parts/*", [this](const FakeHttpRequest& r) {
        const int number = r.path.mid(7).toInt();
        if (auto injected = begin(QStringLiteral("part")))
            return *injected;
        std::lock_guard lock(m_mutex);
        return m_partAnswers.value(number, FakeHttpResponse::text(500, ""));
    });
}

void FakeWeTransfer::setChunkSize(qint64 bytes) {
    std::lock_guard lock(m_mutex);
    m_chunkSize = bytes;
}
void FakeWeTransfer::answerPart(int number, FakeHttpResponse response) {
    std::lock_guard lock(m_mutex);
    m_partAnswers.insert(number, std::move(response));
}
QList<int> FakeWeTransfer::partNumbersAsked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
}
QList<qint64> FakeWeTransfer::storedPartSizes() const {
    std::lock_guard lock(m_mutex);
    return m_storedSizes;
}
QByteArray FakeWeTransfer::storedSha256() const {
    std::lock_guard lock(m_mutex);
    return m_storedSha256;
}

bool FakeWeTransfer::authorized(const FakeHttpRequest& r) {
    return expect(r.header("x-api-key") == m_apiKey.toUtf8(),
                  "no API key on " + QString::fromLatin1(r.path)) &&
           expect(hasAuthorization(r, "Bearer wt-token-1"),
                  "no bearer token on " + QString::fromLatin1(r.path)) &&
           expect(r.header("Content-Type") == QByteArray("application/json"),
                  "no JSON type on " + QString::fromLatin1(r.path));
}

QString FakeWeTransfer::partKey(int number) const {
    return QStringLiteral("wetransfer/t-%1/part-%2").arg(m_transfer).arg(number);
}

QString FakeWeTransfer::presign(const QString& key) {
    QProcess node;
    node.setWorkingDirectory(sourceDir() + "/tests/peers");
    node.start("node",
               {sourceDir() + "/tests/peers/presign-put.js", m_storage.endpoint, m_storage.region,
                m_storage.accessKey, m_storage.secretKey, m_storage.bucket, key});
    if (!node.waitForFinished(30000) || node.exitCode() != 0) {
        expect(false, "presigning failed: " + QString::fromUtf8(node.readAllStandardError()));
        return {};
    }
    return QString::fromUtf8(node.readAllStandardOutput()).trimmed();
}

FakeHttpResponse FakeWeTransfer::authorize(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("authorize")))
        return *injected;
    if (r.header("x-api-key") != m_apiKey.toUtf8())
        return FakeHttpResponse::json(403, R"({"message":"Forbidden: invalid API Key"})");
    return FakeHttpResponse::json(200, R"({"success":true,"token":"wt-token-1"})");
}

FakeHttpResponse FakeWeTransfer::transfers(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("transfers")))
        return *injected;
    if (!authorized(r))
        return refused(QStringLiteral("not authorized"));
    const QJsonArray files = QJsonDocument::fromJson(r.body).object().value("files").toArray();
    const QJsonObject file = files.at(0).toObject();
    const qint64 size = file.value("size").toInteger(-1);
    if (!expect(files.size() == 1 && !file.value("name").toString().isEmpty() && size >= 0,
                "transfer body: " + QString::fromUtf8(r.body)))
        return refused(QStringLiteral("bad transfer"));
    std::lock_guard lock(m_mutex);
    ++m_transfer;
    m_parts = m_chunkSize > 0 ? (size + m_chunkSize - 1) / m_chunkSize : 0;
    m_asked.clear();
    return FakeHttpResponse::json(
        201, jsonText({{"id", "t-1"},
                       {"state", "uploading"},
                       {"files",
                        QJsonArray{QJsonObject{
                            {"id", "f-1"},
                            {"name", file.value("name")},
                            {"size", double(size)},
                            {"multipart", QJsonObject{{"part_numbers", double(m_parts)},
                                                      {"chunk_size", double(m_chunkSize)}}}}}}}));
}

FakeHttpResponse FakeWeTransfer::uploadUrl(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("upload-url")))
        return *injected;
    if (!authorized(r))
        return refused(QStringLiteral("not authorized"));
    const int number = r.path.mid(r.path.lastIndexOf('/') + 1).toInt();
    QString key;
    bool toFake = false;
    {
        std::lock_guard lock(m_mutex);
        m_asked << number;
        toFake = m_partAnswers.contains(number);
        key = partKey(number);
    }
    if (!expect(number >= 1, "part number " + QString::number(number)))
        return refused(QStringLiteral("bad part number"));
    const QString url =
        toFake ? m_server.url(QStringLiteral("/parts/%1").arg(number)) : presign(key);
    return FakeHttpResponse::json(200, jsonText({{"url", url}, {"part_number", number}}));
}

FakeHttpResponse FakeWeTransfer::complete(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("upload-complete")))
        return *injected;
    if (!authorized(r))
        return refused(QStringLiteral("not authorized"));
    qint64 parts = 0;
    QStringList keys;
    {
        std::lock_guard lock(m_mutex);
        parts = m_parts;
        for (int n = 1; n <= parts; ++n)
            keys << partKey(n);
    }
    if (!expect(QJsonDocument::fromJson(r.body).object().value("part_numbers").toInteger(-1) ==
                    parts,
                "upload-complete body: " + QString::fromUtf8(r.body)))
        return refused(QStringLiteral("bad part count"));
    // Every part must be in the storage.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QList<qint64> sizes;
    HttpClient client;
    for (const QString& key : keys) {
        auto got = client.perform(
            HttpRequest("GET", m_storage.endpoint + "/" + m_storage.bucket + "/" + key));
        if (!got || got->status != 200)
            return FakeHttpResponse::json(417, jsonText({{"message", "part missing: " + key}}));
        hash.addData(got->body);
        sizes << got->body.size();
    }
    std::lock_guard lock(m_mutex);
    m_storedSizes = sizes;
    m_storedSha256 = hash.result().toHex();
    return FakeHttpResponse::json(200,
                                  R"({"id":"f-1","retries":0,"name":"x","size":0,"chunk_size":0})");
}

FakeHttpResponse FakeWeTransfer::finalize(const FakeHttpRequest& r) {
    if (auto injected = begin(QStringLiteral("finalize")))
        return *injected;
    if (!authorized(r))
        return refused(QStringLiteral("not authorized"));
    qint64 parts = 0;
    {
        std::lock_guard lock(m_mutex);
        parts = m_parts;
    }
    if (!expect(QJsonDocument::fromJson(r.body).object().value("part_numbers").toInteger(-1) ==
                    parts,
                "finalize body: " + QString::fromUtf8(r.body)))
        return refused(QStringLiteral("bad part count"));
    return FakeHttpResponse::json(
        200, jsonText({{"id", "t-1"}, {"state", "processing"}, {"url", link()}}));
}

} // namespace sv::test

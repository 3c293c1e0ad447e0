#include "fakes/FakeBunnyStorage.h"

#include <QUrl>

namespace sv::test {

namespace {
FakeHttpResponse answer(int status, const char* message) {
    return FakeHttpResponse::json(status, QStringLiteral(R"({"HttpCode":%1,"Message":"%2"})")
                                              .arg(status)
                                              .arg(QLatin1String(message))
                                              .toUtf8());
}
} // namespace

FakeBunnyStorage::FakeBunnyStorage(FakeHttpServer& server, QString zone, QString accessKey)
    : m_server(server)
    , m_zone(std::move(zone))
    , m_key(std::move(accessKey)) {
    m_server.route("*", "/*", [this](const FakeHttpRequest& r) { return handle(r); });
}

std::optional<QByteArray> FakeBunnyStorage::file(const QString& path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(path);
    if (it == m_files.end())
        return std::nullopt;
    return *it;
}

QStringList FakeBunnyStorage::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QStringList FakeBunnyStorage::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeBunnyStorage::answerNext(const QByteArray& method, int status, QByteArray body) {
    std::lock_guard lock(m_mutex);
    m_next.insert(method, {status, std::move(body)});
}

FakeHttpResponse FakeBunnyStorage::handle(const FakeHttpRequest& request) {
    std::lock_guard lock(m_mutex);
    const QString path = QUrl::fromPercentEncoding(request.path);
    const QString prefix = QLatin1Char('/') + m_zone + QLatin1Char('/');
    m_requests << QString::fromLatin1(request.method) + QLatin1Char(' ') + path;
    if (auto it = m_next.find(request.method); it != m_next.end()) {
        const auto [status, body] = *it;
        m_next.erase(it);
        return FakeHttpResponse::text(status, body);
    }
    if (request.header("AccessKey").value_or(QByteArray()) != m_key.toUtf8())
        return answer(401, "Unauthorized");
    if (!path.startsWith(prefix) || path.size() == prefix.size() ||
        path.contains(QStringLiteral("//")))
        return answer(400, "Invalid path");
    const QString name = path.mid(prefix.size());
    if (request.method == "PUT") {
        if (request.header("Checksum").value_or(QByteArray()) != request.bodySha256.toUpper())
            return answer(400, "Checksum mismatch");
        if (request.header("Content-Type").value_or(QByteArray()) != "application/octet-stream")
            m_problems << QStringLiteral("PUT %1 without the octet-stream content type").arg(name);
        if (request.bodyTruncated)
            m_problems << QStringLiteral("PUT %1 larger than the fake keeps").arg(name);
        m_files.insert(name, request.body);
        return answer(201, "File uploaded.");
    }
    if (request.method == "DELETE") {
        if (!m_files.remove(name))
            return answer(404, "Object Not Found");
        return answer(200, "File deleted successfuly.");
    }
    return answer(405, "Method not allowed");
}

} // namespace sv::test

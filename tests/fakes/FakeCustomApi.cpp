#include "fakes/FakeCustomApi.h"

namespace sv::test {

FakeCustomApi::FakeCustomApi(FakeHttpServer& server)
    : m_server(server) {
    m_server.route("*", "/*", [this](const FakeHttpRequest& request) { return handle(request); });
}

FakeHttpResponse FakeCustomApi::handle(const FakeHttpRequest& request) {
    std::lock_guard lock(m_mutex);
    if (!m_basic.isEmpty() && request.header("Authorization").value_or(QByteArray()) != m_basic)
        return FakeHttpResponse::text(401, "Unauthorized\n");
    if (request.method == "DELETE" || m_methodAnswers.contains(request.method)) {
        m_deletions << request;
        if (request.header("Content-Type").value_or(QByteArray()).startsWith("multipart/") &&
            !parseMultipart(request))
            m_problems << QStringLiteral("%1 %2: the body is no well-formed multipart form")
                              .arg(QString::fromLatin1(request.method),
                                   QString::fromLatin1(request.path));
        const auto answer = m_methodAnswers.value(request.method, {204, QByteArray()});
        FakeHttpResponse response = FakeHttpResponse::text(answer.first, answer.second);
        if (answer.second.isEmpty())
            response.headers.clear();
        return response;
    }
    switch (m_kind) {
    case Answer::Text:
        return FakeHttpResponse::text(m_status, m_body + "\n");
    default:
        return FakeHttpResponse::json(m_status, m_body);
    }
}

void FakeCustomApi::answer(Answer kind, QByteArray body, int status) {
    std::lock_guard lock(m_mutex);
    m_kind = kind;
    m_body = std::move(body);
    m_status = status;
}

void FakeCustomApi::requireBasic(const QString& user, const QString& password) {
    std::lock_guard lock(m_mutex);
    m_basic = "Basic " + QStringLiteral("%1:%2").arg(user, password).toUtf8().toBase64();
}

void FakeCustomApi::answerMethod(const QByteArray& method, int status, QByteArray body) {
    std::lock_guard lock(m_mutex);
    m_methodAnswers.insert(method, {status, std::move(body)});
}

QList<FakeHttpRequest> FakeCustomApi::deletions() const {
    std::lock_guard lock(m_mutex);
    return m_deletions;
}

std::optional<QList<FakeMultipartPart>> FakeCustomApi::formOf(const FakeHttpRequest& request) {
    return parseMultipart(request);
}

QStringList FakeCustomApi::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

} // namespace sv::test

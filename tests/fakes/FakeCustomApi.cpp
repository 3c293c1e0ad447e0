#include "fakes/FakeCustomApi.h"

namespace sv::test {

FakeCustomApi::FakeCustomApi(FakeHttpServer& server)
    : m_server(server) {
    m_server.route("*", "/*", [this](const FakeHttpRequest& request) {
        std::lock_guard lock(m_mutex);
        if (!m_basic.isEmpty() && request.header("Authorization").value_or(QByteArray()) != m_basic)
            return FakeHttpResponse::text(401, "Unauthorized\n");
        switch (m_kind) {
        case Answer::Text:
            return FakeHttpResponse::text(m_status, m_body + "\n");
        default:
            return FakeHttpResponse::json(m_status, m_body);
        }
    });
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

} // namespace sv::test

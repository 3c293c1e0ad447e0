#include "fakes/FakeTezloShortener.h"

#include "platform/Crypto.h"
#include "platform/UserDefaults.h"

#include <QDateTime>

namespace sv::test {

FakeTezloShortener::FakeTezloShortener(QString signingConstant)
    : m_constant(std::move(signingConstant)) {}

bool FakeTezloShortener::start() {
    m_server.route("GET", "/", [this](const FakeHttpRequest& r) { return answer(r); });
    return m_server.start();
}

void FakeTezloShortener::install() const {
    UserDefaults::standard().setString(QStringLiteral("tezloShortenerEndpoint"),
                                       m_server.baseUrl());
}

QStringList FakeTezloShortener::receivedLinks() const {
    std::lock_guard l(m_mutex);
    return m_links;
}

QStringList FakeTezloShortener::problems() const {
    std::lock_guard l(m_mutex);
    return m_problems;
}

void FakeTezloShortener::setAnswer(QByteArray body) {
    std::lock_guard l(m_mutex);
    m_answer = std::move(body);
}

FakeHttpResponse FakeTezloShortener::answer(const FakeHttpRequest& request) {
    std::lock_guard l(m_mutex);
    const QString ts = request.queryValue(QStringLiteral("ts")).value_or(QString());
    const QString s = request.queryValue(QStringLiteral("s")).value_or(QString());
    const QString expected = QString::fromLatin1(
        crypto::digest(crypto::DigestAlgorithm::Md5, (m_constant + ts).toUtf8()).toHex());
    const auto url = request.queryValue(QStringLiteral("url"));
    QString problem;
    if (s != expected)
        problem = QStringLiteral("bad signature: ") + s;
    else if (qAbs(ts.toLongLong() - QDateTime::currentSecsSinceEpoch()) > 60)
        problem = QStringLiteral("stale time: ") + ts;
    else if (!url || url->isEmpty())
        problem = QStringLiteral("no url");
    if (!problem.isEmpty()) {
        m_problems << problem;
        return FakeHttpResponse::text(403, "Forbidden");
    }
    const bool base64 = request.queryValue(QStringLiteral("base64")) == QStringLiteral("YES");
    m_links << (base64 ? QString::fromUtf8(QByteArray::fromBase64(
                             url->toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
                       : *url);
    return FakeHttpResponse::text(200, m_answer);
}

} // namespace sv::test

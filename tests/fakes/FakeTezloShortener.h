#pragma once

// The maker's short-link service on loopback: it answers GET "/" like the real service, with
// the short link as plain text, after checking the request's signature (MD5 of the shared
// constant followed by the "ts" value) and that the time is current. A request that fails the
// checks gets 403 and is listed in problems().

#include "fakes/FakeHttpServer.h"

#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeTezloShortener {
public:
    explicit FakeTezloShortener(QString signingConstant);
    bool start();
    // Points the application's setting at this fake.
    void install() const;

    // The "url" value of each accepted request, decoded from Base64 where "base64=YES" says so.
    QStringList receivedLinks() const;
    QStringList problems() const;
    FakeHttpServer& server() { return m_server; }
    // The answer to the next requests (default "https://tezlo.link/abc123").
    void setAnswer(QByteArray body);

private:
    FakeHttpResponse answer(const FakeHttpRequest& request);

    FakeHttpServer m_server;
    QString m_constant;
    mutable std::mutex m_mutex;
    QByteArray m_answer = "https://tezlo.link/abc123";
    QStringList m_links;
    QStringList m_problems;
};

} // namespace sv::test

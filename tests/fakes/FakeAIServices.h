#pragma once

// The two AI file-name services on one loopback server. The maker's service answers
// GET "/healthz" and POST "/v1/filename", whose PNG body must carry a valid
// "X-Skyvessel-Signature" (HMAC-SHA256 under the shared secret); OpenAI answers
// POST "/v1/chat/completions" for "Bearer <key>" and a body of the documented shape. What fails
// a check gets 401 or 400 and is listed in problems().

#include "fakes/FakeHttpServer.h"

#include <QStringList>
#include <mutex>
#include <optional>

namespace sv::test {

class FakeAIServices {
public:
    FakeAIServices(QString secret, QString apiKey);
    bool start();
    // Points both endpoint settings at this server.
    void install() const;

    // The maker's service's answer to the next naming requests (default 200 with a name).
    void setFilenameAnswer(FakeHttpResponse answer);
    void setHealthy(bool healthy);
    // OpenAI's answer: the message content (200), or a whole answer.
    void setChatContent(const QString& content);
    void setChatAnswer(FakeHttpResponse answer);

    // The answer to a request without a body (a key check) that carries the right key; by
    // default 400, as the real API answers one. A wrong key gets 401 with an "error" object
    // either way; setKeyCheckAnswer() can give any answer, a 401 without "error" included.
    void setKeyCheckAnswer(FakeHttpResponse answer);
    int keyChecks() const;

    QStringList problems() const;
    // The last chat request's body, parsed.
    QByteArray lastChatBody() const;
    FakeHttpServer& server() { return m_server; }

private:
    FakeHttpResponse filename(const FakeHttpRequest& request);
    FakeHttpResponse chat(const FakeHttpRequest& request);
    void problem(const QString& text);

    FakeHttpServer m_server;
    QString m_secret;
    QString m_apiKey;
    mutable std::mutex m_mutex;
    bool m_healthy = true;
    FakeHttpResponse m_filenameAnswer;
    FakeHttpResponse m_chatAnswer;
    std::optional<FakeHttpResponse> m_keyCheckAnswer;
    int m_keyChecks = 0;
    QStringList m_problems;
    QByteArray m_lastChatBody;
};

} // namespace sv::test

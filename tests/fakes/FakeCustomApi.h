#pragma once

// A user-defined HTTP API for tests and benchmarks on a FakeHttpServer: it takes uploads on
// every path, checks Basic credentials when told to, and answers as configured: a JSON object,
// a JSON array, text with a trailing line feed, with any status. Bodies are counted and hashed
// by the server; the form is parsed when it fits in memory.
//
// Delete requests (DELETE, and every method given to answerMethod) are recorded as they came
// (method, target, headers in order, the body byte for byte) and answered with the status and
// body configured for their method (204 without a body unless told). A delete request whose
// multipart body does not parse for the boundary of its Content-Type is listed in problems().

#include "fakes/FakeHttpServer.h"
#include "fakes/FakeMultipart.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeCustomApi {
public:
    enum class Answer { JsonObject, JsonArray, Text };

    explicit FakeCustomApi(FakeHttpServer& server);

    // What uploads are answered with; `body` is sent as given (Text adds the trailing LF).
    void answer(Answer kind, QByteArray body, int status = 200);
    // Requests without "Authorization: Basic base64(user:password)" get 401.
    void requireBasic(const QString& user, const QString& password);

    // Requests of `method` are delete requests, answered with this.
    void answerMethod(const QByteArray& method, int status, QByteArray body = {});
    // The delete requests, in order.
    QList<FakeHttpRequest> deletions() const;
    // The form of a recorded request; nullopt when it has none or it does not parse.
    static std::optional<QList<FakeMultipartPart>> formOf(const FakeHttpRequest& request);
    QStringList problems() const;

private:
    FakeHttpResponse handle(const FakeHttpRequest& request);

    FakeHttpServer& m_server;
    mutable std::mutex m_mutex;
    Answer m_kind = Answer::JsonObject;
    QByteArray m_body = R"({"files":[{"url":"https://x/1"}]})";
    int m_status = 200;
    QByteArray m_basic;
    QHash<QByteArray, QPair<int, QByteArray>> m_methodAnswers;
    QList<FakeHttpRequest> m_deletions;
    QStringList m_problems;
};

} // namespace sv::test

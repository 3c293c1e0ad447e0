#pragma once

// A user-defined HTTP API for tests and benchmarks on a FakeHttpServer: it takes uploads on
// every path, checks Basic credentials when told to, and answers as configured: a JSON object,
// a JSON array, text with a trailing line feed, with any status. Bodies are counted and hashed
// by the server; the form is parsed when it fits in memory.

#include "fakes/FakeHttpServer.h"

#include <QByteArray>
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

private:
    FakeHttpServer& m_server;
    std::mutex m_mutex;
    Answer m_kind = Answer::JsonObject;
    QByteArray m_body = R"({"files":[{"url":"https://x/1"}]})";
    int m_status = 200;
    QByteArray m_basic;
};

} // namespace sv::test

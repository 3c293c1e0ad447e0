#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests, on a free port and its own thread, so a test
// may block in a synchronous client call while the server answers. Plain or TLS (with a
// certificate from TestCertificate).
//
// Every request is recorded as it arrives: method, target, headers in their order and case, and
// the body (kept in memory up to a limit, always counted and hashed with SHA-256, so large
// uploads can be checked without holding them). Answers are scripted per route: status, headers,
// body, a delay, closing without an answer, chunked or trickled bodies, stalling half-way, or
// no longer reading the request body. Keep-alive connections are served request after request,
// and each request names its connection so tests can see connection reuse.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv::test {

using FakeHeaders = QList<QPair<QByteArray, QByteArray>>;
struct FakeHttpServerState;

struct FakeHttpRequest {
    int connection = 0; // 1 for the first connection accepted, 2 for the next…
    QByteArray method;
    QByteArray target; // as sent: path and "?query"
    QByteArray path;   // the target before "?", still percent-encoded
    QByteArray query;  // after "?", raw
    QByteArray version;
    FakeHeaders headers;
    QByteArray body;       // the first bytes, up to the server's memory limit
    qint64 bodySize = 0;   // body bytes received (after chunked decoding)
    QByteArray bodySha256; // lower-case hex over every body byte, set once complete
    bool bodyTruncated = false;
    bool chunked = false;  // the body came with chunked transfer coding
    bool complete = false; // the whole body arrived

    std::optional<QByteArray> header(const QByteArray& name) const; // first, case-insensitive
    QList<QByteArray> headerValues(const QByteArray& name) const;
    QList<QByteArray> headerNames() const; // in order, original case
    // Decoded key/value pairs of the query ("+" is not read as a space).
    QList<QPair<QString, QString>> queryItems() const;
    std::optional<QString> queryValue(const QString& key) const;
};

struct FakeHttpResponse {
    int status = 200;
    QByteArray reason; // empty: the usual phrase for the status
    FakeHeaders headers;
    QByteArray body;

    int delayMs = 0;                       // wait before the status line
    bool closeWithoutAnswer = false;       // close the connection instead of answering
    QByteArray rawAnswer;                  // send these bytes instead of an answer, then close
    bool closeAfter = false;               // send "Connection: close" and close after the answer
    bool chunked = false;                  // chunked transfer coding
    qint64 trickleBytes = 0;               // send the body in pieces of this many bytes…
    int trickleIntervalMs = 0;             // …this many milliseconds apart
    qint64 stallAfterBodyBytes = -1;       // send the head and this many body bytes, then nothing
    qint64 stopReadingAfterBodyBytes = -1; // read this much of the request body, then stop
                                           // reading and never answer

    // Content-Length is added unless given, chunked or stalled on purpose.
    static FakeHttpResponse text(int status, QByteArray body,
                                 QByteArray contentType = "text/plain; charset=utf-8");
    static FakeHttpResponse json(int status, QByteArray body);
    static FakeHttpResponse xml(int status, QByteArray body);
    static FakeHttpResponse redirect(int status, QByteArray location);
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest&)>;

    FakeHttpServer();
    ~FakeHttpServer(); // stops the server
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    // Listens on 127.0.0.1 on a free port; false (see errorString()) when that failed.
    bool start();
    // The same over TLS with a PEM certificate and its unencrypted PEM RSA or EC key.
    bool startTls(const QString& certificatePath, const QString& keyPath);
    void stop();
    QString errorString() const;

    quint16 port() const;
    QString baseUrl() const;                        // "http://127.0.0.1:PORT" or "https://…"
    QString url(const QString& pathAndQuery) const; // baseUrl() + pathAndQuery
    // The same on the host the request named (its Host header): the address a client that
    // came through a relay in front of the server must be sent back to.
    QString urlAsAsked(const FakeHttpRequest& request, const QString& pathAndQuery) const;

    // Answers requests whose method is `method` (empty or "*": any) and whose path is `path`
    // (a path ending in "*" matches every path starting with what comes before it). A route
    // added later wins over an earlier one that also matches. Handlers run on the server thread
    // once the whole body has arrived; response options that act while the body is still
    // arriving (stopReadingAfterBodyBytes) only work for fixed responses.
    void route(const QByteArray& method, const QByteArray& path, FakeHttpResponse response);
    void route(const QByteArray& method, const QByteArray& path, Handler handler);
    // A one-time answer, used before the routes, in the order enqueued.
    void enqueue(const QByteArray& method, const QByteArray& path, FakeHttpResponse response);
    // Requests that match nothing get 404 with an empty body.

    // Bytes of each request body kept in memory (default 32 MiB); more is only counted and hashed.
    void setBodyMemoryLimit(qint64 bytes);

    QList<FakeHttpRequest> requests() const;
    qsizetype requestCount() const;
    FakeHttpRequest lastRequest() const; // an empty request when there is none
    // Blocks (without an event loop) until `count` requests have arrived, their bodies complete
    // when `complete` is set; false after `timeoutMs`.
    bool waitForRequests(qsizetype count, int timeoutMs = 10000, bool complete = false) const;
    int connectionCount() const;
    void clearRequests();

private:
    std::unique_ptr<FakeHttpServerState> m_impl;
};

} // namespace sv::test

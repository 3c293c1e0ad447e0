#include "fakes/FakeHttpServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <vector>

namespace sv::test {

namespace {

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<QByteArray> findHeader(const FakeHeaders& headers, const QByteArray& name) {
    for (const auto& [n, v] : headers)
        if (sameName(n, name))
            return v;
    return std::nullopt;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool pathMatches(const QByteArray& pattern, const QByteArray& path) {
    if (pattern.endsWith('*'))
        return path.startsWith(pattern.left(pattern.size() - 1));
    return pattern == path;
}

bool methodMatches(const QByteArray& pattern, const QByteArray& method) {
    return pattern.isEmpty() || pattern == "*" || pattern == method;
}

} // namespace

std::optional<QByteArray> FakeHttpRequest::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

QList<QByteArray> FakeHttpRequest::headerValues(const QByteArray& name) const {
    QList<QByteArray> out;
    for (const auto& [n, v] : headers)
        if (sameName(n, name))
            out.append(v);
    return out;
}

QList<QByteArray> FakeHttpRequest::headerNames() const {
    QList<QByteArray> out;
    for (const auto& field : headers)
        out.append(field.first);
    return out;
}

QList<QPair<QString, QString>> FakeHttpRequest::queryItems() const {
    QList<QPair<QString, QString>> out;
    if (query.isEmpty())
        return out;
    for (const QByteArray& item : query.split('&')) {
        const qsizetype eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        out.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

std::optional<QString> FakeHttpRequest::queryValue(const QString& key) const {
    for (const auto& [k, v] : queryItems())
        if (k == key)
            return v;
    return std::nullopt;
}

FakeHttpResponse FakeHttpResponse::text(int status, QByteArray body, QByteArray contentType) {
    FakeHttpResponse r;
    r.status = status;
    r.headers = {{"Content-Type", std::move(contentType)}};
    r.body = std::move(body);
    return r;
}

FakeHttpResponse FakeHttpResponse::json(int status, QByteArray body) {
    return text(status, std::move(body), "application/json");
}

FakeHttpResponse FakeHttpResponse::xml(int status, QByteArray body) {
    return text(status, std::move(body), "application/xml");
}

FakeHttpResponse FakeHttpResponse::redirect(int status, QByteArray location) {
    FakeHttpResponse r;
    r.status = status;
    r.headers = {{"Location", std::move(location)}};
    return r;
}

struct Route {
    QByteArray method;
    QByteArray path;
    std::optional<FakeHttpResponse> fixed;
    FakeHttpServer::Handler handler;
};

struct FakeHttpServerState {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Route> routes;
    std::deque<Route> queued;
    QList<std::shared_ptr<FakeHttpRequest>> requests;
    qint64 bodyMemoryLimit = 32LL * 1024 * 1024;
    int connections = 0;

    bool tls = false;
    QSslCertificate certificate;
    QSslKey key;
    quint16 port = 0;
    QString error;
    std::unique_ptr<QThread> thread;

    // The answer for a request whose head just arrived.
    Route pick(const FakeHttpRequest& request) {
        std::lock_guard lock(mutex);
        for (auto it = queued.begin(); it != queued.end(); ++it) {
            if (methodMatches(it->method, request.method) && pathMatches(it->path, request.path)) {
                Route r = std::move(*it);
                queued.erase(it);
                return r;
            }
        }
        for (auto it = routes.rbegin(); it != routes.rend(); ++it)
            if (methodMatches(it->method, request.method) && pathMatches(it->path, request.path))
                return *it;
        Route notFound;
        notFound.fixed = FakeHttpResponse::text(404, {});
        return notFound;
    }
};

namespace {

// One client connection: reads requests one after another and answers each.
class Connection : public QObject {
public:
    Connection(FakeHttpServerState* impl, QTcpSocket* socket, int id, QObject* parent)
        : QObject(parent)
        , m_impl(impl)
        , m_socket(socket)
        , m_id(id) {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                deleteLater();
        });
        onReadyRead();
    }

private:
    enum class Phase { Head, Body, Answering, Stopped };
    enum class ChunkState { Size, Data, DataEnd, Trailers };

    void onReadyRead() {
        if (m_phase == Phase::Stopped || m_readingStopped)
            return;
        m_buffer.append(m_socket->readAll());
        process();
    }

    void process() {
        for (;;) {
            if (m_phase == Phase::Head && !parseHead())
                return;
            if (m_phase == Phase::Body) {
                consumeBody();
                if (m_phase == Phase::Body)
                    return;
            }
            if (m_phase != Phase::Head)
                return;
        }
    }

    bool parseHead() {
        while (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > 256 * 1024)
                close();
            return false;
        }
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);

        auto request = std::make_shared<FakeHttpRequest>();
        request->connection = m_id;
        const QList<QByteArray> parts = lines.value(0).trimmed().split(' ');
        if (parts.size() != 3) {
            close();
            return false;
        }
        request->method = parts[0];
        request->target = parts[1];
        request->version = parts[2];
        const qsizetype q = request->target.indexOf('?');
        request->path = q < 0 ? request->target : request->target.left(q);
        request->query = q < 0 ? QByteArray() : request->target.mid(q + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request->headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }

        m_chunked = request->header("Transfer-Encoding")
                        .value_or(QByteArray())
                        .toLower()
                        .contains("chunked");
        request->chunked = m_chunked;
        m_remaining = m_chunked ? 0 : request->header("Content-Length").value_or("0").toLongLong();
        m_chunkState = ChunkState::Size;
        m_hash.reset();
        m_route = m_impl->pick(*request);
        m_request = request;
        {
            std::lock_guard lock(m_impl->mutex);
            m_impl->requests.append(request);
        }
        m_impl->changed.notify_all();

        const bool hasBody = m_chunked || m_remaining > 0;
        if (hasBody && request->header("Expect").value_or(QByteArray()).toLower() == "100-continue")
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        m_phase = Phase::Body;
        if (!hasBody)
            completeBody();
        return true;
    }

    void consumeBody() {
        while (m_phase == Phase::Body && !m_buffer.isEmpty()) {
            if (!m_chunked) {
                const qint64 take = std::min<qint64>(m_remaining, m_buffer.size());
                feed(m_buffer.constData(), take);
                m_buffer.remove(0, take);
                m_remaining -= take;
                if (m_remaining == 0)
                    completeBody();
                else if (stopReadingIfAsked())
                    return;
                continue;
            }
            switch (m_chunkState) {
            case ChunkState::Size: {
                const qsizetype eol = m_buffer.indexOf("\r\n");
                if (eol < 0)
                    return;
                QByteArray size = m_buffer.left(eol);
                m_buffer.remove(0, eol + 2);
                const qsizetype ext = size.indexOf(';');
                if (ext >= 0)
                    size = size.left(ext);
                bool ok = false;
                m_remaining = size.trimmed().toLongLong(&ok, 16);
                if (!ok) {
                    close();
                    return;
                }
                m_chunkState = m_remaining == 0 ? ChunkState::Trailers : ChunkState::Data;
                break;
            }
            case ChunkState::Data: {
                const qint64 take = std::min<qint64>(m_remaining, m_buffer.size());
                feed(m_buffer.constData(), take);
                m_buffer.remove(0, take);
                m_remaining -= take;
                if (m_remaining == 0)
                    m_chunkState = ChunkState::DataEnd;
                if (stopReadingIfAsked())
                    return;
                break;
            }
            case ChunkState::DataEnd:
                if (m_buffer.size() < 2)
                    return;
                m_buffer.remove(0, 2);
                m_chunkState = ChunkState::Size;
                break;
            case ChunkState::Trailers: {
                const qsizetype eol = m_buffer.indexOf("\r\n");
                if (eol < 0)
                    return;
                m_buffer.remove(0, eol + 2);
                if (eol == 0)
                    completeBody();
                break;
            }
            }
        }
    }

    void feed(const char* data, qint64 length) {
        if (length <= 0)
            return;
        m_hash.addData(QByteArrayView(data, length));
        std::lock_guard lock(m_impl->mutex);
        m_request->bodySize += length;
        const qint64 room = m_impl->bodyMemoryLimit - m_request->body.size();
        if (room >= length) {
            m_request->body.append(data, length);
        } else {
            if (room > 0)
                m_request->body.append(data, room);
            m_request->bodyTruncated = true;
        }
    }

    bool stopReadingIfAsked() {
        const qint64 limit = m_route.fixed ? m_route.fixed->stopReadingAfterBodyBytes : -1;
        if (limit < 0 || m_request->bodySize < limit)
            return false;
        // Leave the rest in the kernel's buffers: the client's sending stalls.
        m_readingStopped = true;
        m_phase = Phase::Stopped;
        m_socket->setReadBufferSize(1);
        return true;
    }

    void completeBody() {
        {
            std::lock_guard lock(m_impl->mutex);
            m_request->bodySha256 = m_hash.result().toHex();
            m_request->complete = true;
        }
        m_impl->changed.notify_all();
        FakeHttpResponse response;
        if (m_route.fixed) {
            response = *m_route.fixed;
        } else {
            FakeHttpRequest copy;
            {
                std::lock_guard lock(m_impl->mutex);
                copy = *m_request;
            }
            response = m_route.handler(copy);
        }
        m_phase = Phase::Answering;
        if (response.delayMs > 0) {
            QTimer::singleShot(response.delayMs, this, [this, response] { send(response); });
        } else {
            send(response);
        }
    }

    QByteArray frame(const QByteArray& piece) const {
        if (!m_sendingChunked)
            return piece;
        return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }

    void send(const FakeHttpResponse& response) {
        if (response.closeWithoutAnswer || !response.rawAnswer.isEmpty()) {
            m_phase = Phase::Stopped;
            m_socket->write(response.rawAnswer);
            m_socket->disconnectFromHost();
            return;
        }
        const bool isHead = m_request->method == "HEAD";
        m_closeAfter = response.closeAfter ||
                       m_request->header("Connection").value_or(QByteArray()).toLower() == "close";
        m_sendingChunked = response.chunked && !isHead;
        FakeHeaders headers = response.headers;
        if (m_sendingChunked && !findHeader(headers, "Transfer-Encoding"))
            headers.append(qMakePair(QByteArray("Transfer-Encoding"), QByteArray("chunked")));
        if (!response.chunked && !findHeader(headers, "Content-Length"))
            headers.append({"Content-Length", QByteArray::number(response.body.size())});
        if (m_closeAfter && !findHeader(headers, "Connection"))
            headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));

        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
            (response.reason.isEmpty() ? reasonPhrase(response.status) : response.reason) + "\r\n";
        for (const auto& [name, value] : headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        m_socket->write(head);
        if (isHead) {
            finish();
            return;
        }
        if (response.stallAfterBodyBytes >= 0) {
            const QByteArray part = response.body.left(response.stallAfterBodyBytes);
            if (!part.isEmpty())
                m_socket->write(frame(part));
            m_phase = Phase::Stopped; // keep the connection open without another byte
            return;
        }
        if (response.trickleBytes > 0) {
            m_outgoing = response.body;
            m_outgoingOffset = 0;
            m_trickleBytes = response.trickleBytes;
            m_trickleIntervalMs = response.trickleIntervalMs;
            trickle();
            return;
        }
        if (m_sendingChunked) {
            constexpr qsizetype kPiece = 64 * 1024;
            for (qsizetype i = 0; i < response.body.size(); i += kPiece)
                m_socket->write(frame(response.body.mid(i, kPiece)));
            m_socket->write("0\r\n\r\n");
        } else {
            m_socket->write(response.body);
        }
        finish();
    }

    void trickle() {
        if (m_outgoingOffset >= m_outgoing.size()) {
            if (m_sendingChunked)
                m_socket->write("0\r\n\r\n");
            m_outgoing.clear();
            finish();
            return;
        }
        const QByteArray piece = m_outgoing.mid(m_outgoingOffset, m_trickleBytes);
        m_outgoingOffset += piece.size();
        m_socket->write(frame(piece));
        m_socket->flush();
        QTimer::singleShot(m_trickleIntervalMs, this, [this] { trickle(); });
    }

    void finish() {
        if (m_closeAfter) {
            m_phase = Phase::Stopped;
            m_socket->disconnectFromHost();
            return;
        }
        m_phase = Phase::Head;
        m_route = Route();
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_buffer.append(m_socket->readAll());
                process();
            },
            Qt::QueuedConnection);
    }

    void close() {
        m_phase = Phase::Stopped;
        m_socket->disconnectFromHost();
    }

    FakeHttpServerState* m_impl;
    QTcpSocket* m_socket;
    int m_id;
    Phase m_phase = Phase::Head;
    QByteArray m_buffer;
    std::shared_ptr<FakeHttpRequest> m_request;
    Route m_route;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    bool m_chunked = false;
    ChunkState m_chunkState = ChunkState::Size;
    qint64 m_remaining = 0;
    bool m_readingStopped = false;

    bool m_sendingChunked = false;
    bool m_closeAfter = false;
    QByteArray m_outgoing;
    qsizetype m_outgoingOffset = 0;
    qint64 m_trickleBytes = 0;
    int m_trickleIntervalMs = 0;
};

class Listener : public QTcpServer {
public:
    explicit Listener(FakeHttpServerState* impl)
        : m_impl(impl) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        QTcpSocket* socket;
        if (m_impl->tls) {
            auto* ssl = new QSslSocket;
            if (!ssl->setSocketDescriptor(descriptor)) {
                delete ssl;
                return;
            }
            ssl->setLocalCertificate(m_impl->certificate);
            ssl->setPrivateKey(m_impl->key);
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->startServerEncryption();
            socket = ssl;
        } else {
            socket = new QTcpSocket;
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
        }
        int id;
        {
            std::lock_guard lock(m_impl->mutex);
            id = ++m_impl->connections;
        }
        new Connection(m_impl, socket, id, this);
    }

private:
    FakeHttpServerState* m_impl;
};

class ServerThread : public QThread {
public:
    ServerThread(FakeHttpServerState* impl, std::promise<QString> ready)
        : m_impl(impl)
        , m_ready(std::move(ready)) {}

protected:
    void run() override {
        auto listener = std::make_unique<Listener>(m_impl);
        if (!listener->listen(QHostAddress::LocalHost, 0)) {
            m_ready.set_value(listener->errorString());
            return;
        }
        m_impl->port = listener->serverPort();
        m_ready.set_value(QString());
        exec();
        listener.reset(); // closes every connection with it
    }

private:
    FakeHttpServerState* m_impl;
    std::promise<QString> m_ready;
};

} // namespace

FakeHttpServer::FakeHttpServer()
    : m_impl(std::make_unique<FakeHttpServerState>()) {}

FakeHttpServer::~FakeHttpServer() {
    stop();
}

bool FakeHttpServer::start() {
    if (m_impl->thread)
        return true;
    std::promise<QString> ready;
    std::future<QString> result = ready.get_future();
    m_impl->thread = std::make_unique<ServerThread>(m_impl.get(), std::move(ready));
    m_impl->thread->start();
    m_impl->error = result.get();
    if (!m_impl->error.isEmpty()) {
        m_impl->thread->wait();
        m_impl->thread.reset();
        return false;
    }
    return true;
}

bool FakeHttpServer::startTls(const QString& certificatePath, const QString& keyPath) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificatePath);
    QFile keyFile(keyPath);
    if (certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        m_impl->error = QStringLiteral("cannot read the certificate or key");
        return false;
    }
    const QByteArray keyPem = keyFile.readAll();
    QSslKey key(keyPem, QSsl::Rsa);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec);
    if (key.isNull()) {
        m_impl->error = QStringLiteral("the key is neither RSA nor EC");
        return false;
    }
    m_impl->tls = true;
    m_impl->certificate = certificates.first();
    m_impl->key = key;
    return start();
}

void FakeHttpServer::stop() {
    if (!m_impl->thread)
        return;
    m_impl->thread->quit();
    m_impl->thread->wait();
    m_impl->thread.reset();
}

QString FakeHttpServer::errorString() const {
    return m_impl->error;
}

quint16 FakeHttpServer::port() const {
    return m_impl->port;
}

QString FakeHttpServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_impl->tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_impl->port);
}

QString FakeHttpServer::url(const QString& pathAndQuery) const {
    return baseUrl() + pathAndQuery;
}

QString FakeHttpServer::urlAsAsked(const FakeHttpRequest& request,
                                   const QString& pathAndQuery) const {
    const auto host = request.header("Host");
    if (!host)
        return url(pathAndQuery);
    return QUrl(baseUrl()).scheme() + QStringLiteral("://") + QString::fromLatin1(*host) +
           pathAndQuery;
}

void FakeHttpServer::route(const QByteArray& method, const QByteArray& path,
                           FakeHttpResponse response) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes.push_back(Route{method, path, std::move(response), {}});
}

void FakeHttpServer::route(const QByteArray& method, const QByteArray& path, Handler handler) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes.push_back(Route{method, path, std::nullopt, std::move(handler)});
}

void FakeHttpServer::enqueue(const QByteArray& method, const QByteArray& path,
                             FakeHttpResponse response) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->queued.push_back(Route{method, path, std::move(response), {}});
}

void FakeHttpServer::setBodyMemoryLimit(qint64 bytes) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->bodyMemoryLimit = bytes;
}

QList<FakeHttpRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    QList<FakeHttpRequest> out;
    for (const auto& r : m_impl->requests)
        out.append(*r);
    return out;
}

qsizetype FakeHttpServer::requestCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests.size();
}

FakeHttpRequest FakeHttpServer::lastRequest() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests.isEmpty() ? FakeHttpRequest() : *m_impl->requests.last();
}

bool FakeHttpServer::waitForRequests(qsizetype count, int timeoutMs, bool complete) const {
    std::unique_lock lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        if (m_impl->requests.size() < count)
            return false;
        if (!complete)
            return true;
        for (qsizetype i = 0; i < count; ++i)
            if (!m_impl->requests[i]->complete)
                return false;
        return true;
    });
}

int FakeHttpServer::connectionCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->connections;
}

void FakeHttpServer::clearRequests() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->requests.clear();
}

} // namespace sv::test

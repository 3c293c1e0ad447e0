#pragma once

// The connections of the local endpoint: accepted on a thread of their own and served by a few
// workers, each request parsed, routed and answered by the endpoint module (EndpointModule.h,
// loaded when the first of these is made) with the routes it is given. A connection is closed at
// once, before anything of it is read, when its peer is not this process's user (the kernel's
// socket table tells, platform/LoopbackPeer.h) or when `maximumConnections` are already open. A
// served connection has `headSeconds` to send each request's head (the wait for it included), and
// each read or write of it `ioSeconds`, so a slow client holds one worker for a short while at
// most.

#include "app/entry/EndpointModule.h"
#include "platform/Error.h"

#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace sv {

struct EndpointConnectionLimits {
    int maximumConnections = 32; // open at once, those waiting for a worker included
    int workers = 8; // at most; each is started when a connection finds no idle one
    double headSeconds = 5;
    int ioSeconds = 5;
    int requestsPerConnection = 5;
};

class EndpointConnections {
public:
    // Without the endpoint module, nothing can be bound or served (which is logged).
    explicit EndpointConnections(EndpointRouting routing, EndpointConnectionLimits limits = {});
    ~EndpointConnections();
    EndpointConnections(const EndpointConnections&) = delete;
    EndpointConnections& operator=(const EndpointConnections&) = delete;

    // Binds a numeric address and a port (0: any free one); the port bound, or an Error.
    Result<int> bind(const std::string& host, int port);
    // Starts accepting and serving on the bound port.
    Status serve();
    // Stops accepting, cuts the open connections and waits for the workers.
    void close();

    // Serves `requests` (one or more requests as a client would send them) through the same
    // parsing and routing as a connection, without a socket; the answers' bytes.
    std::string serveBytes(const std::string& requests);

    // A request's head (its request line and headers) longer than this is a bad request.
    static constexpr qint64 kMaximumHeadBytes = 64 * 1024;
    // Headers of one request; more are refused.
    static constexpr int kMaximumHeaders = 100;

    // From a handler: its connection is closed once the answer is written (the part of a body
    // the handler left unread would otherwise be taken for the next request).
    static void closeAfterAnswer();

private:
    struct Connection {
        int fd = -1;
        bool closeAfterAnswer = false;
    };

    void acceptLoop();
    void admit(int fd, std::optional<uid_t> peer);
    void work();
    void serveConnection(Connection& connection);
    Error moduleMissing() const;

    // The connection the calling worker serves.
    static thread_local Connection* s_serving;

    EndpointConnectionLimits m_limits;
    const EndpointModule* m_module = nullptr;
    EndpointModule::Server* m_server = nullptr;
    uid_t m_user;
    int m_listener = -1;
    int m_wake = -1;
    std::thread m_acceptor;
    // Started by the acceptor under m_mutex; joined once the acceptor has stopped.
    std::vector<std::thread> m_workers;

    std::mutex m_mutex;
    std::condition_variable m_waitingChanged;
    std::deque<int> m_waiting;
    std::list<Connection> m_serving;
    int m_idle = 0; // workers waiting for a connection
    bool m_stopping = false;
    long m_refusedOtherUsers = 0, m_refusedBusy = 0;
    std::chrono::steady_clock::time_point m_lastRefusalLog;
};

} // namespace sv

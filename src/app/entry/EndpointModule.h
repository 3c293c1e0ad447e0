#pragma once

// The table of the endpoint module (libsv_endpoint.so, on cpp-httplib): HTTP/1.1 requests read,
// routed and answered on a stream of the program's own. The program keeps the sockets, the
// workers and what each route does; the module only parses requests and writes answers, so the
// HTTP library and what it pulls in (TLS, compression) are loaded only when the endpoint starts.

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace sv {

using EndpointHeaders = std::vector<std::pair<std::string, std::string>>;

struct EndpointRequest {
    std::string method;
    std::string path;
    EndpointHeaders headers;

    // The value of header `name` (in any case), or nothing.
    const std::string* header(std::string_view name) const {
        for (const auto& [key, value] : headers)
            if (key.size() == name.size() && equalIgnoringCase(key, name))
                return &value;
        return nullptr;
    }

private:
    static bool equalIgnoringCase(std::string_view a, std::string_view b) {
        for (size_t i = 0; i < a.size(); ++i) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
            if (lower(a[i]) != lower(b[i]))
                return false;
        }
        return true;
    }
};

// What a handler sets; a status of 0 and an empty content type leave the answer as it was.
struct EndpointResponse {
    int status = 0;
    std::string body;
    std::string contentType;
};

// Hands the request's body to `receiver` piece by piece; false when the body could not be read
// whole or `receiver` stopped it by returning false.
using EndpointBodyReceiver = std::function<bool(const char* data, size_t length)>;
using EndpointBodyReader = std::function<bool(const EndpointBodyReceiver& receiver)>;
using EndpointHandler = std::function<void(const EndpointRequest&, EndpointResponse&,
                                           const EndpointBodyReader& readBody)>;

struct EndpointRoute {
    std::string method; // "GET" or "POST"
    std::string path;
    // The handler reads the body itself; otherwise it is read whole before (within the body
    // bound) and the handler's reader is empty.
    bool readsBody = false;
    EndpointHandler handler;
};

struct EndpointRouting {
    EndpointHeaders defaultHeaders; // on every answer
    size_t maximumBody = 0;
    size_t requestsPerConnection = 5; // what the answers' Keep-Alive header tells
    time_t keepAliveSeconds = 5;
    // Before a body is sent to a client that waits for leave: 100 lets it come, any other
    // status answers with the response.
    std::function<int(const EndpointRequest&, EndpointResponse&)> expectBody;
    // Before routing: true when it answered the request itself.
    std::function<bool(const EndpointRequest&, EndpointResponse&)> beforeRouting;
    std::vector<EndpointRoute> routes;
};

// A connection's bytes as the module reads and writes them.
class EndpointStream {
public:
    virtual ~EndpointStream() = default;
    virtual bool isReadable() const = 0;
    virtual bool isWritable() const = 0;
    virtual ssize_t read(char* data, size_t size) = 0;
    virtual ssize_t write(const char* data, size_t size) = 0;
    virtual void remoteAddress(std::string& ip, int& port) const = 0;
    virtual void localAddress(std::string& ip, int& port) const = 0;
    virtual int socket() const = 0; // -1 when there is none
};

struct EndpointModule {
    struct Server;
    Server* (*create)(const EndpointRouting& routing);
    void (*destroy)(Server* server);
    // The listening socket, or -1 while there is none (the server then takes itself for stopping).
    void (*setListener)(Server* server, int socket);
    // Reads one request from `stream` and answers it; `headRead` is called once its head has
    // been read. False when no answer could be written.
    bool (*serveRequest)(Server* server, EndpointStream& stream, bool lastRequest,
                         bool& closedByClient, const std::function<void()>& headRead);
};

} // namespace sv

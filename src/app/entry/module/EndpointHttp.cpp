// The endpoint module: requests parsed, routed and answered by cpp-httplib on the program's
// streams, translated to and from the plain types of EndpointModule.h.
#include "app/entry/EndpointModule.h"
#include "platform/ModuleHost.h"

#include <httplib.h>

namespace sv {

namespace {

EndpointRequest requestOf(const httplib::Request& request) {
    EndpointRequest plain;
    plain.method = request.method;
    plain.path = request.path;
    plain.headers.reserve(request.headers.size());
    for (const auto& [name, value] : request.headers)
        plain.headers.emplace_back(name, value);
    return plain;
}

void apply(const EndpointResponse& from, httplib::Response& to) {
    if (from.status != 0)
        to.status = from.status;
    if (!from.contentType.empty())
        to.set_content(from.body, from.contentType);
}

class StreamAdapter : public httplib::Stream {
public:
    explicit StreamAdapter(EndpointStream& stream)
        : m_stream(stream) {}
    bool is_readable() const override { return m_stream.isReadable(); }
    bool is_writable() const override { return m_stream.isWritable(); }
    ssize_t read(char* ptr, size_t size) override { return m_stream.read(ptr, size); }
    ssize_t write(const char* ptr, size_t size) override { return m_stream.write(ptr, size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        m_stream.remoteAddress(ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        m_stream.localAddress(ip, port);
    }
    socket_t socket() const override { return m_stream.socket(); }

private:
    EndpointStream& m_stream;
};

} // namespace

struct EndpointModule::Server : public httplib::Server {
    explicit Server(const EndpointRouting& routing) {
        httplib::Headers headers;
        for (const auto& [name, value] : routing.defaultHeaders)
            headers.emplace(name, value);
        set_default_headers(std::move(headers));
        set_payload_max_length(routing.maximumBody);
        set_keep_alive_max_count(routing.requestsPerConnection);
        set_keep_alive_timeout(routing.keepAliveSeconds);
        if (routing.expectBody)
            set_expect_100_continue_handler(
                [expect = routing.expectBody](const httplib::Request& request,
                                              httplib::Response& response) {
                    EndpointResponse plain;
                    const int status = expect(requestOf(request), plain);
                    apply(plain, response);
                    return status;
                });
        if (routing.beforeRouting)
            set_pre_routing_handler(
                [before = routing.beforeRouting](const httplib::Request& request,
                                                 httplib::Response& response) {
                    EndpointResponse plain;
                    if (!before(requestOf(request), plain))
                        return HandlerResponse::Unhandled;
                    apply(plain, response);
                    return HandlerResponse::Handled;
                });
        for (const EndpointRoute& route : routing.routes)
            add(route);
    }

    void add(const EndpointRoute& route) {
        const EndpointHandler handler = route.handler;
        if (route.readsBody) {
            HandlerWithContentReader streamed = [handler](const httplib::Request& request,
                                                          httplib::Response& response,
                                                          const httplib::ContentReader& reader) {
                EndpointResponse plain;
                handler(requestOf(request), plain, [&reader](const EndpointBodyReceiver& receiver) {
                    return reader(receiver);
                });
                apply(plain, response);
            };
            if (route.method == "POST")
                Post(route.path, std::move(streamed));
            else if (route.method == "PUT")
                Put(route.path, std::move(streamed));
            return;
        }
        Handler whole = [handler](const httplib::Request& request, httplib::Response& response) {
            EndpointResponse plain;
            handler(requestOf(request), plain, EndpointBodyReader());
            apply(plain, response);
        };
        if (route.method == "GET")
            Get(route.path, std::move(whole));
        else if (route.method == "POST")
            Post(route.path, std::move(whole));
        else if (route.method == "PUT")
            Put(route.path, std::move(whole));
    }

    bool serve(EndpointStream& stream, bool lastRequest, bool& closedByClient,
               const std::function<void()>& headRead) {
        StreamAdapter adapter(stream);
        return process_request(adapter, lastRequest, closedByClient,
                               [&headRead](httplib::Request&) {
                                   if (headRead)
                                       headRead();
                               });
    }

    void setListener(int socket) { svr_sock_ = socket < 0 ? INVALID_SOCKET : socket; }
};

namespace {

EndpointModule::Server* create(const EndpointRouting& routing) {
    return new EndpointModule::Server(routing);
}

void destroy(EndpointModule::Server* server) {
    delete server;
}

void setListener(EndpointModule::Server* server, int socket) {
    server->setListener(socket);
}

bool serveRequest(EndpointModule::Server* server, EndpointStream& stream, bool lastRequest,
                  bool& closedByClient, const std::function<void()>& headRead) {
    return server->serve(stream, lastRequest, closedByClient, headRead);
}

const EndpointModule kTable{&create, &destroy, &setListener, &serveRequest};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv

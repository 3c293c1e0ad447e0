// The owner of a loopback connection's other end, as the kernel's socket table has it: through
// sock_diag and through /proc/net/tcp, for IPv4, IPv6 and an IPv6 socket reaching an IPv4
// address, for this user, another user, a peer that closed its socket and what is no TCP peer.

#include "platform/LoopbackPeer.h"
#include "support/LoopbackClients.h"

#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sv;

namespace {

// A socket of ours; closed with the object.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1)
        : fd(f) {}
    Fd(Fd&& other) noexcept
        : fd(other.fd) {
        other.fd = -1;
    }
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A listening socket on the loopback address of the family, on a free port.
Fd listener(int family) {
    Fd fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_storage address{};
    socklen_t size;
    if (family == AF_INET) {
        auto& in = reinterpret_cast<sockaddr_in&>(address);
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        size = sizeof in;
    } else {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
        in6.sin6_family = AF_INET6;
        in6.sin6_addr = in6addr_loopback;
        size = sizeof in6;
    }
    if (::bind(fd.fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd.fd, 8) != 0)
        return Fd();
    return fd;
}

int portOf(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return address.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port)
                                        : ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port);
}

// A client socket connected to the port: IPv4, IPv6, or IPv6 to the v4-mapped IPv4 address.
enum class Client { v4, v6, v6ToV4 };

Fd connectTo(Client kind, int port) {
    Fd fd(::socket(kind == Client::v4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int result;
    if (kind == Client::v4) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_port = htons(uint16_t(port));
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::connect(fd.fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
    } else {
        sockaddr_in6 in6{};
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(uint16_t(port));
        if (kind == Client::v6)
            in6.sin6_addr = in6addr_loopback;
        else
            ::inet_pton(AF_INET6, "::ffff:127.0.0.1", &in6.sin6_addr);
        result = ::connect(fd.fd, reinterpret_cast<sockaddr*>(&in6), sizeof in6);
    }
    return result == 0 ? std::move(fd) : Fd();
}

Fd acceptOne(int listening) {
    pollfd watched{listening, POLLIN, 0};
    if (::poll(&watched, 1, 15000) != 1)
        return Fd();
    return Fd(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
}

struct Reader {
    const char* name;
    std::function<std::optional<uid_t>(int)> uidOf;
};

} // namespace

TEST(LoopbackPeer, TellsTheOwnerOfTheOtherEndFromEitherTable) {
    LoopbackPeer peers;
    const Reader readers[] = {
        {"sock_diag", [&peers](int fd) { return peers.uidOf(fd); }},
        {"/proc/net/tcp", [](int fd) { return LoopbackPeer::uidFromProcTable(fd); }},
    };
    struct Case {
        const char* name;
        int serverFamily;
        Client client;
        bool clientCloses;
        std::optional<uid_t> owner;
    };
    const Case cases[] = {
        {"IPv4", AF_INET, Client::v4, false, ::getuid()},
        {"IPv6", AF_INET6, Client::v6, false, ::getuid()},
        {"an IPv6 socket reaching an IPv4 address", AF_INET, Client::v6ToV4, false, ::getuid()},
        // Its socket lingers in the table, but no process holds it: it is nobody's.
        {"a peer that closed its socket", AF_INET, Client::v4, true, std::nullopt},
    };
    for (const Reader& reader : readers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            Fd listening = listener(c.serverFamily);
            if (listening.fd < 0 && c.serverFamily == AF_INET6)
                continue; // no IPv6 loopback here
            ASSERT_GE(listening.fd, 0);
            Fd client = connectTo(c.client, portOf(listening.fd));
            ASSERT_GE(client.fd, 0);
            Fd accepted = acceptOne(listening.fd);
            ASSERT_GE(accepted.fd, 0);
            if (c.clientCloses)
                ::close(std::exchange(client.fd, -1));
            EXPECT_EQ(reader.uidOf(accepted.fd), c.owner);
        }
        // What is no TCP connection has no peer to tell.
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        Fd a(pair[0]), b(pair[1]);
        EXPECT_EQ(reader.uidOf(a.fd), std::nullopt) << reader.name;
    }
}

TEST(LoopbackPeer, TellsAnotherUsersConnectionApart) {
    if (auto reason = test::LoopbackClients::otherUserUnavailable())
        GTEST_SKIP() << reason->toStdString();
    Fd listening = listener(AF_INET);
    ASSERT_GE(listening.fd, 0);
    test::LoopbackClients nobody(portOf(listening.fd), QStringLiteral("idle"), 1,
                                 test::LoopbackClients::kNobody);
    ASSERT_TRUE(nobody.ready()) << nobody.errors().toStdString();
    Fd accepted = acceptOne(listening.fd);
    ASSERT_GE(accepted.fd, 0);
    LoopbackPeer peers;
    EXPECT_EQ(peers.uidOf(accepted.fd), test::LoopbackClients::kNobody);
    EXPECT_EQ(LoopbackPeer::uidFromProcTable(accepted.fd), test::LoopbackClients::kNobody);
    EXPECT_EQ(nobody.finish().opened, 1);
}

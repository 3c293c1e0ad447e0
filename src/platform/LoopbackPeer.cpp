#include "platform/LoopbackPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace sv {

namespace {

// One end of a connection: the address in network byte order (IPv4 in the first four bytes) and
// the port in host order.
struct End {
    int family = AF_UNSPEC;
    unsigned char address[16] = {};
    uint16_t port = 0;

    size_t length() const { return family == AF_INET ? 4 : 16; }
    bool operator==(const End& other) const {
        return family == other.family && port == other.port &&
               std::memcmp(address, other.address, length()) == 0;
    }
};

// The peer's end and ours, as the peer's socket has them: its local end is our peer.
struct Ends {
    End peer, local;
};

std::optional<End> endOf(const sockaddr_storage& address) {
    End end;
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        end.family = AF_INET;
        std::memcpy(end.address, &in.sin_addr, 4);
        end.port = ntohs(in.sin_port);
        return end;
    }
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        end.port = ntohs(in6.sin6_port);
        if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
            // An IPv4 peer of a dual-stack socket.
            end.family = AF_INET;
            std::memcpy(end.address, in6.sin6_addr.s6_addr + 12, 4);
        } else {
            end.family = AF_INET6;
            std::memcpy(end.address, &in6.sin6_addr, 16);
        }
        return end;
    }
    return std::nullopt;
}

bool isLoopback(const End& end) {
    if (end.family == AF_INET)
        return end.address[0] == 127;
    static const unsigned char loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::memcmp(end.address, loopback6, 16) == 0;
}

End mapped(const End& v4) {
    End end;
    end.family = AF_INET6;
    end.port = v4.port;
    end.address[10] = end.address[11] = 0xff;
    std::memcpy(end.address + 12, v4.address, 4);
    return end;
}

// The connection's ends, when `fd` is a TCP socket connected to a loopback address.
std::optional<Ends> endsOf(int fd) {
    int protocol = 0;
    socklen_t size = sizeof protocol;
    if (::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) != 0 || protocol != IPPROTO_TCP)
        return std::nullopt;
    sockaddr_storage peer{}, local{};
    socklen_t peerSize = sizeof peer, localSize = sizeof local;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0)
        return std::nullopt;
    auto peerEnd = endOf(peer), localEnd = endOf(local);
    if (!peerEnd || !localEnd || peerEnd->family != localEnd->family || !isLoopback(*peerEnd))
        return std::nullopt;
    return Ends{*peerEnd, *localEnd};
}

// The forms under which the peer's socket can be listed: as the ends are, and for IPv4 also as
// the v4-mapped addresses of an IPv6 socket that connected to an IPv4 address.
std::vector<Ends> formsOf(const Ends& ends) {
    std::vector<Ends> forms{ends};
    if (ends.peer.family == AF_INET)
        forms.push_back({mapped(ends.peer), mapped(ends.local)});
    return forms;
}

// A socket that a process still holds: time-wait and request sockets, and sockets already closed
// by their process, have no inode (and are listed as root's).
bool isHeld(unsigned state, unsigned long inode) {
    return inode != 0 && state != TCP_TIME_WAIT && state != TCP_LISTEN;
}

enum class Answer { Found, Absent, Unanswered };

// Asks sock_diag for the one socket whose local end is `ends.peer` and remote end `ends.local`.
Answer askSocketDiag(int netlink, unsigned sequence, const Ends& ends, uid_t& uid) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = sequence;
    inet_diag_req_v2& request = message.request;
    request.sdiag_family = uint8_t(ends.peer.family);
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states = ~0u; // the answer's state is checked below
    request.id.idiag_sport = htons(ends.peer.port);
    request.id.idiag_dport = htons(ends.local.port);
    std::memcpy(request.id.idiag_src, ends.peer.address, ends.peer.length());
    std::memcpy(request.id.idiag_dst, ends.local.address, ends.local.length());
    request.id.idiag_cookie[0] = request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent;
    do
        sent = ::sendto(netlink, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
                        sizeof kernel);
    while (sent < 0 && errno == EINTR);
    if (sent != ssize_t(sizeof message))
        return Answer::Unanswered;

    alignas(nlmsghdr) char buffer[8192];
    for (;;) {
        const ssize_t received = ::recv(netlink, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return Answer::Unanswered;
        int left = int(received);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left);
             h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_seq != sequence)
                continue; // the late answer of an earlier question
            if (h->nlmsg_type == NLMSG_ERROR) {
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
                return error->error == -ENOENT ? Answer::Absent : Answer::Unanswered;
            }
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                return Answer::Unanswered;
            const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            if (found->id.idiag_sport != htons(ends.peer.port) ||
                found->id.idiag_dport != htons(ends.local.port) ||
                !isHeld(found->idiag_state, found->idiag_inode))
                return Answer::Absent;
            uid = found->idiag_uid;
            return Answer::Found;
        }
    }
}

// "0100007F:1F90" of /proc/net/tcp: each 32-bit word of the address as the kernel holds it
// (network order read as a native word), then the port.
bool parseTableEnd(const char* text, int family, End& end) {
    const char* colon = std::strchr(text, ':');
    const size_t words = family == AF_INET ? 1 : 4;
    if (!colon || size_t(colon - text) != words * 8)
        return false;
    end.family = family;
    for (size_t i = 0; i < words; ++i) {
        char word[9] = {};
        std::memcpy(word, text + i * 8, 8);
        char* stop = nullptr;
        const uint32_t value = uint32_t(std::strtoul(word, &stop, 16));
        if (*stop != '\0')
            return false;
        std::memcpy(end.address + i * 4, &value, 4);
    }
    char* stop = nullptr;
    end.port = uint16_t(std::strtoul(colon + 1, &stop, 16));
    return stop != colon + 1;
}

std::optional<uid_t> findInTable(const char* path, const Ends& ends) {
    FILE* table = std::fopen(path, "re");
    if (!table)
        return std::nullopt;
    std::optional<uid_t> uid;
    char line[512];
    std::fgets(line, sizeof line, table); // the column titles
    while (!uid && std::fgets(line, sizeof line, table)) {
        char local[64], remote[64];
        unsigned state = 0, owner = 0;
        unsigned long inode = 0;
        if (std::sscanf(line, " %*u: %63s %63s %x %*s %*s %*s %u %*u %lu", local, remote, &state,
                        &owner, &inode) != 5)
            continue;
        End localEnd, remoteEnd;
        if (parseTableEnd(local, ends.peer.family, localEnd) &&
            parseTableEnd(remote, ends.peer.family, remoteEnd) && localEnd == ends.peer &&
            remoteEnd == ends.local && isHeld(state, inode))
            uid = owner;
    }
    std::fclose(table);
    return uid;
}

} // namespace

LoopbackPeer::LoopbackPeer() {
    m_netlink = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (m_netlink >= 0) {
        // The kernel answers at once; a wait means something is wrong, and the caller waits.
        timeval limit{1, 0};
        ::setsockopt(m_netlink, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
}

LoopbackPeer::~LoopbackPeer() {
    if (m_netlink >= 0)
        ::close(m_netlink);
}

std::optional<uid_t> LoopbackPeer::uidOf(int fd) {
    const auto ends = endsOf(fd);
    if (!ends)
        return std::nullopt;
    if (m_netlink < 0)
        return uidFromProcTable(fd);
    for (const Ends& form : formsOf(*ends)) {
        uid_t uid = 0;
        switch (askSocketDiag(m_netlink, ++m_sequence, form, uid)) {
        case Answer::Found:
            return uid;
        case Answer::Absent:
            break;
        case Answer::Unanswered:
            return uidFromProcTable(fd);
        }
    }
    return std::nullopt;
}

std::optional<uid_t> LoopbackPeer::uidFromProcTable(int fd) {
    const auto ends = endsOf(fd);
    if (!ends)
        return std::nullopt;
    for (const Ends& form : formsOf(*ends))
        if (auto uid =
                findInTable(form.peer.family == AF_INET ? "/proc/net/tcp" : "/proc/net/tcp6", form))
            return uid;
    return std::nullopt;
}

} // namespace sv

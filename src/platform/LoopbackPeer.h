#pragma once

// Who is at the other end of a TCP connection that came in over the loopback interface: the user
// id owning the peer's socket, as the kernel's socket table has it. The table is asked over
// sock_diag netlink for the connection's exact addresses and ports; where the kernel does not
// answer that (no diag support), /proc/net/tcp and tcp6 are read instead. Nothing of the
// connection itself is read, so a server can refuse a peer before it has said anything.
//
// One object keeps one netlink socket; it is meant for one thread (an accept loop).

#include <optional>
#include <sys/types.h>

namespace sv {

class LoopbackPeer {
public:
    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // The owner of the peer's socket of the connected TCP socket `fd`; nullopt when the peer is
    // not on a loopback address, its socket is closed or gone, or the table cannot be read.
    std::optional<uid_t> uidOf(int fd);

    // The same from /proc/net/tcp and tcp6 only.
    static std::optional<uid_t> uidFromProcTable(int fd);

private:
    int m_netlink = -1;
    unsigned m_sequence = 0;
};

} // namespace sv

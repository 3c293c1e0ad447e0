#pragma once

// A TCP relay on a free loopback port in front of a peer, for tests of transfers that break off.
// Every connection it accepts is relayed to the peer's port. While cutting is on, a connection
// over which more than the limit went from the client to the server is closed at both ends after
// exactly that many bytes: the server sees the end of its input, the client a connection that
// is gone. Once dripping is armed and its allowance is used up, what the server sends reaches
// the client one byte at a time, far apart: a server that all but stopped, yet is never quite
// silent.
//
// For FTP the control connection is relayed as it is, except for the server's passive-mode
// replies (227 and 229), which name a data relay of the proxy instead; the cut applies to the
// data connections, which carry the files, never to the control connection. Plain FTP only: a
// control connection protected by TLS cannot be read.

#include "platform/Error.h"

#include <QtGlobal>
#include <atomic>
#include <memory>

namespace sv::test {

class CuttingProxy {
public:
    enum class Protocol { Tcp, Ftp };

    CuttingProxy(quint16 targetPort, Protocol protocol = Protocol::Tcp);
    ~CuttingProxy(); // closes every relayed connection
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    Status start();
    quint16 port() const;

    // Connections opened from now on are cut after `bytes` (-1: never).
    void cutAfter(qint64 bytes);
    // How many connections were cut so far.
    int cuts() const;
    // From now on, once `bytes` more went from the server to the client (over every
    // connection), the server's bytes go on one every `intervalMs`.
    void dripAfter(qint64 bytes, int intervalMs);
    // How many bytes dripped so far.
    qint64 dripped() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sv::test

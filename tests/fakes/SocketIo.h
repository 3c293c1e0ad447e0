#pragma once

// Blocking reads and writes on a socket for the fakes that speak binary protocols.

#include <QByteArray>
#include <cstddef>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sv::test::socketio {

// All `length` bytes, waiting up to ten seconds for each piece; false on end or time-out.
inline bool readExactly(int fd, char* data, size_t length) {
    size_t done = 0;
    while (done < length) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return false;
        const ssize_t n = ::read(fd, data + done, length - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

inline void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace sv::test::socketio

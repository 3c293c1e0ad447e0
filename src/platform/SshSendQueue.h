#pragma once

// While a long transfer runs, what libssh2 sends goes out from a thread of its own: libssh2
// encrypts the next packets while the kernel takes the last ones, as the server keeps up with
// both. Not part of the platform interface.

#include "platform/Error.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sv::ssh {

struct SessionCore;

class SendQueue {
public:
    // Takes over the sending of `core`'s session (with core.mutex held, as long as this lives).
    explicit SendQueue(SessionCore& core);
    // finish(), if it was not called.
    ~SendQueue();
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // Waits until everything queued is on the socket and gives the sending back to libssh2.
    // An error when the connection broke, or when the socket took nothing for the session's
    // idle time-out (the connection is shut then: part of a packet may be missing).
    std::optional<Error> finish();

    // libssh2's send: the bytes are queued, or -EAGAIN after the idle time-out with the queue
    // full, or the failure of an earlier send as -errno.
    ssize_t push(const char* data, size_t length);

private:
    void run();

    SessionCore& m_core;
    void* m_previousSend = nullptr;
    void* m_previousRecv = nullptr;
    bool m_finished = false;
    std::mutex m_mutex;
    std::condition_variable m_queued;   // to the sending thread
    std::condition_variable m_taken;    // to libssh2's thread
    std::vector<char> m_pending;        // queued, not yet taken by the sending thread
    bool m_sending = false;             // the sending thread has bytes in hand
    bool m_stop = false;                // nothing more comes: send what is left and end
    std::atomic<bool> m_abandon{false}; // end now, whatever is left
    int m_failure = 0;                  // errno of a failed send
    std::thread m_thread;
};

} // namespace sv::ssh

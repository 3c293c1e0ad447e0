#include "platform/SshSendQueue.h"

#include "platform/SshSessionCore.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace sv::ssh {

namespace {

// Far more than libssh2 has in flight (the channel's window): a bound, not a working size.
constexpr size_t kQueueLimit = 8 * 1024 * 1024;
// The sending thread is woken once this much is queued, and otherwise looks every kLookEvery:
// a wake-up for every packet would cost libssh2's thread more than the sending saves it.
constexpr size_t kWakeAt = 128 * 1024;
constexpr auto kLookEvery = std::chrono::microseconds(500);

LIBSSH2_SEND_FUNC(queueSend) {
    (void)socket;
    (void)flags;
    auto* core = static_cast<SessionCore*>(*abstract);
    const ssize_t n = core->sendQueue->push(static_cast<const char*>(buffer), length);
    return paced(*core, n) ? n : -ETIMEDOUT;
}

// libssh2 looks for incoming packets after every packet it sends. A receive takes the socket's
// lock, which the sending thread holds while the kernel takes its bytes: it is asked only for
// what has arrived, and an empty socket answers without waiting for the lock.
LIBSSH2_RECV_FUNC(queueRecv) {
    auto* core = static_cast<SessionCore*>(*abstract);
    pollfd pfd{socket, POLLIN, 0};
    if (::poll(&pfd, 1, 0) == 0)
        return paced(*core, 0) ? -EAGAIN : -ETIMEDOUT;
    const ssize_t n = ::recv(socket, buffer, length, flags);
    const int failure = errno;
    if (!paced(*core, n))
        return -ETIMEDOUT;
    return n < 0 ? -failure : n;
}

// Writes all of `data` to the socket, waiting while it is full; 0, or the errno of the failure
// (ECANCELED once `abandon` is set).
int sendAll(int socket, const std::vector<char>& data, const std::atomic<bool>& abandon) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(socket, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            return EPIPE;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        pollfd pfd{socket, POLLOUT, 0};
        for (;;) {
            const int rc = ::poll(&pfd, 1, 250);
            if (rc > 0)
                break;
            if (rc < 0 && errno != EINTR)
                return errno;
            if (abandon)
                return ECANCELED;
        }
    }
    return 0;
}

} // namespace

SendQueue::SendQueue(SessionCore& core)
    : m_core(core) {
    m_pending.reserve(4 * 1024 * 1024);
    m_thread = std::thread([this] { run(); });
    m_core.sendQueue = this;
    m_previousSend = libssh2_session_callback_set(m_core.session, LIBSSH2_CALLBACK_SEND,
                                                  reinterpret_cast<void*>(&queueSend));
    m_previousRecv = libssh2_session_callback_set(m_core.session, LIBSSH2_CALLBACK_RECV,
                                                  reinterpret_cast<void*>(&queueRecv));
}

SendQueue::~SendQueue() {
    (void)finish();
}

ssize_t SendQueue::push(const char* data, size_t length) {
    std::unique_lock lock(m_mutex);
    const auto room = [&] { return m_failure != 0 || m_pending.size() < kQueueLimit; };
    if (m_core.idleTimeoutMs > 0) {
        if (!m_taken.wait_for(lock, std::chrono::milliseconds(m_core.idleTimeoutMs), room))
            return -EAGAIN; // libssh2 waits again and keeps its own time-out
    } else {
        m_taken.wait(lock, room);
    }
    if (m_failure != 0)
        return -m_failure;
    const bool wake = m_pending.size() < kWakeAt && m_pending.size() + length >= kWakeAt;
    m_pending.insert(m_pending.end(), data, data + length);
    lock.unlock();
    if (wake)
        m_queued.notify_one();
    return static_cast<ssize_t>(length);
}

void SendQueue::run() {
    std::vector<char> sending;
    sending.reserve(m_pending.capacity());
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait_for(lock, kLookEvery, [&] { return m_stop || m_pending.size() >= kWakeAt; });
        if (m_abandon || (m_stop && m_pending.empty()))
            return;
        if (m_pending.empty())
            continue;
        sending.swap(m_pending);
        m_sending = true;
        lock.unlock();
        m_taken.notify_all();
        const int failure = sendAll(m_core.socket, sending, m_abandon);
        sending.clear();
        lock.lock();
        m_sending = false;
        if (failure != 0) {
            m_failure = failure;
            m_pending.clear();
        }
        m_taken.notify_all();
        if (failure != 0)
            return;
    }
}

std::optional<Error> SendQueue::finish() {
    if (m_finished)
        return std::nullopt;
    m_finished = true;
    std::unique_lock lock(m_mutex);
    m_stop = true; // what is queued goes now, without waiting for more
    m_queued.notify_one();
    const auto drained = [&] { return m_failure != 0 || (m_pending.empty() && !m_sending); };
    bool done = true;
    if (m_core.idleTimeoutMs > 0)
        done = m_taken.wait_for(lock, std::chrono::milliseconds(m_core.idleTimeoutMs), drained);
    else
        m_taken.wait(lock, drained);
    const int failure = m_failure;
    m_abandon = !done;
    lock.unlock();
    // Part of a packet may be missing then: nothing more can be said on this connection.
    if (!done)
        ::shutdown(m_core.socket, SHUT_RDWR);
    m_thread.join();
    libssh2_session_callback_set(m_core.session, LIBSSH2_CALLBACK_SEND, m_previousSend);
    libssh2_session_callback_set(m_core.session, LIBSSH2_CALLBACK_RECV, m_previousRecv);
    m_core.sendQueue = nullptr;

    const QVariantMap info{{QStringLiteral("host"), m_core.host},
                           {QStringLiteral("port"), m_core.port}};
    if (!done)
        return error(SshErrorTimedOut,
                     QStringLiteral("The server %1 did not answer in time.").arg(m_core.host),
                     info);
    if (failure != 0)
        return error(SshErrorConnectionLost,
                     QStringLiteral("The connection to the server %1 was lost (%2).")
                         .arg(m_core.host, QString::fromLocal8Bit(std::strerror(failure))),
                     info);
    return std::nullopt;
}

} // namespace sv::ssh

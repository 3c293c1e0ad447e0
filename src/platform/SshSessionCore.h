#pragma once

// Internal state shared by SshSession and the SFTP channels opened on it, so that a channel
// never outlives the libssh2 session it runs on. Not part of the platform interface.

#include "platform/Error.h"
#include "platform/LowSpeedWatch.h"
#include "platform/SshError.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sv::ssh {

struct SftpState;
class SftpSideChannel;
class SendQueue;

struct SessionCore {
    // One operation at a time; recursive so a progress callback may ask the session for its
    // state without deadlocking.
    std::recursive_mutex mutex;
    LIBSSH2_SESSION* session = nullptr;
    int socket = -1;
    QString host;
    quint16 port = 0;
    int idleTimeoutMs = 0;
    bool authenticated = false;
    std::vector<SftpState*> openSftp;
    // Sends for libssh2 while a transfer runs (see SendQueue).
    SendQueue* sendQueue = nullptr;
    // The answer of a keyboard-interactive login while it runs; wiped right after.
    QByteArray keyboardInteractiveAnswer;
    // The trickle rule of the operation that runs (PaceScope), fed by the socket callbacks with
    // every byte through the socket since the connection.
    LowSpeedWatch pace{0, 0};
    qint64 moved = 0;
    int paceDepth = 0;
    bool tooSlow = false; // the operation was ended by the rule: the connection is given up
    // While a transfer waits inside libssh2 on a server that is slow to take the next block, its
    // progress is asked now and then whether it may go on (StopProbe); a "no" gives the
    // connection up as well.
    std::function<bool()> stillWanted;
    LowSpeedWatch::Clock::time_point stillWantedAsked;
    bool stopped = false;

    ~SessionCore() { close(); }
    // Shuts down the SFTP channels, says goodbye to the server and frees everything.
    void close();
    bool isOpen() const { return session != nullptr; }
};

struct SftpState {
    std::shared_ptr<SessionCore> core;
    LIBSSH2_SFTP* sftp = nullptr;
    // The second conversation for requests libssh2 cannot send; opened on first need.
    std::unique_ptr<SftpSideChannel> side;
    bool sideTried = false;

    SftpState();
    ~SftpState();
    void shutdown(); // with core->mutex held
};

// Puts the operation it spans under the trickle rule; scopes inside it are part of it. Needs
// core.mutex held.
class PaceScope {
public:
    explicit PaceScope(SessionCore& core);
    ~PaceScope() { --m_core.paceDepth; }
    PaceScope(const PaceScope&) = delete;
    PaceScope& operator=(const PaceScope&) = delete;

private:
    SessionCore& m_core;
};

// An operation on the session: its lock, and the trickle rule while it runs.
struct Operation {
    std::lock_guard<std::recursive_mutex> lock;
    PaceScope pace;
    explicit Operation(SessionCore& core)
        : lock(core.mutex)
        , pace(core) {}
};

// Lets the socket callbacks ask `stillWanted` (SessionCore::stillWanted) while it lives.
class StopProbe {
public:
    StopProbe(SessionCore& core, std::function<bool()> stillWanted);
    ~StopProbe();
    StopProbe(const StopProbe&) = delete;
    StopProbe& operator=(const StopProbe&) = delete;

private:
    SessionCore& m_core;
};

// For the socket callbacks: `n` more bytes went through the socket (none for a call that
// moved nothing). False once the running operation trickles or its transfer was stopped: the
// callback then fails, which ends the connection, and sessionError() tells why.
bool paced(SessionCore& core, ssize_t n);

// Runs libssh2_init once per process.
void initialiseLibrary();

Error error(int code, const QString& message, QVariantMap info = {});
// libssh2's description of the session's last failure (empty when there is none).
QString lastErrorText(LIBSSH2_SESSION* session);
int lastErrorNumber(LIBSSH2_SESSION* session);
// An Error for a failed libssh2 call: time-outs and lost connections get their own kinds and
// words, anything else `code` with `lead` followed by libssh2's description.
Error sessionError(const SessionCore& core, int code, const QString& lead);
Error notConnectedError();
// Nothing more can be asked of the server after this error: the connection broke, stopped
// answering or was closed.
bool isConnectionGone(const Error& e);
// Not connected, or connected but not logged in; nullopt when the session is ready for work.
std::optional<Error> notReadyError(const SessionCore& core);

// Waits until the socket is ready in the directions libssh2 is blocked on (non-blocking mode).
// False when nothing happened for `timeoutMs`.
bool waitSocket(const SessionCore& core, int timeoutMs);

} // namespace sv::ssh

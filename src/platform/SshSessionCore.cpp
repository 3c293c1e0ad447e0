#include "platform/SshSessionCore.h"

#include "platform/SftpSideChannel.h"

#include <algorithm>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace sv::ssh {

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

void SessionCore::close() {
    std::lock_guard lock(mutex);
    for (SftpState* sftp : openSftp)
        sftp->shutdown();
    openSftp.clear();
    if (session) {
        // A short wait for the goodbye: a dead server must not hold up the close.
        libssh2_session_set_timeout(session, 2000);
        libssh2_session_disconnect(session, "Normal shutdown");
        libssh2_session_free(session);
        session = nullptr;
    }
    if (socket >= 0) {
        ::close(socket);
        socket = -1;
    }
    authenticated = false;
    keyboardInteractiveAnswer.fill('\0');
    keyboardInteractiveAnswer.clear();
}

SftpState::SftpState() = default;

SftpState::~SftpState() {
    if (!core)
        return;
    std::lock_guard lock(core->mutex);
    shutdown();
    auto& open = core->openSftp;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void SftpState::shutdown() {
    side.reset();
    if (sftp)
        libssh2_sftp_shutdown(sftp);
    sftp = nullptr;
}

PaceScope::PaceScope(SessionCore& core)
    : m_core(core) {
    if (m_core.paceDepth++ == 0) {
        m_core.tooSlow = false;
        m_core.stopped = false;
        m_core.pace.restart(m_core.moved, LowSpeedWatch::Clock::now());
    }
}

StopProbe::StopProbe(SessionCore& core, std::function<bool()> stillWanted)
    : m_core(core) {
    m_core.stillWanted = std::move(stillWanted);
    m_core.stillWantedAsked = LowSpeedWatch::Clock::now();
}

StopProbe::~StopProbe() {
    m_core.stillWanted = nullptr;
}

bool paced(SessionCore& core, ssize_t n) {
    if (n > 0)
        core.moved += n;
    if (core.paceDepth == 0)
        return true;
    const auto now = LowSpeedWatch::Clock::now();
    if (!core.tooSlow && core.pace.tooSlow(core.moved, now))
        core.tooSlow = true;
    // A few times a second: the transfer's own check after each block covers a moving one.
    if (core.stillWanted && !core.stopped &&
        now - core.stillWantedAsked >= std::chrono::milliseconds(200)) {
        core.stillWantedAsked = now;
        core.stopped = !core.stillWanted();
    }
    return !core.tooSlow && !core.stopped;
}

Error error(int code, const QString& message, QVariantMap info) {
    return makeError(kSshErrorDomain, code, message, std::move(info));
}

QString lastErrorText(LIBSSH2_SESSION* session) {
    if (!session)
        return {};
    char* text = nullptr;
    int length = 0;
    if (libssh2_session_last_error(session, &text, &length, 0) == 0 || !text)
        return {};
    return QString::fromUtf8(text, length);
}

int lastErrorNumber(LIBSSH2_SESSION* session) {
    return session ? libssh2_session_last_errno(session) : 0;
}

Error sessionError(const SessionCore& core, int code, const QString& lead) {
    const int number = lastErrorNumber(core.session);
    const QString detail = lastErrorText(core.session);
    QVariantMap info{{QStringLiteral("host"), core.host},
                     {QStringLiteral("port"), core.port},
                     {QStringLiteral("libssh2Error"), number}};
    if (!detail.isEmpty())
        info.insert(QStringLiteral("detail"), detail);
    if (core.stopped)
        return error(SshErrorCancelled, QStringLiteral("The transfer was cancelled."), info);
    if (core.tooSlow)
        return error(SshErrorTimedOut,
                     QStringLiteral("The server %1 stopped responding: it sent less than %2 bytes "
                                    "in %3 seconds.")
                         .arg(core.host)
                         .arg(core.pace.floorBytes())
                         .arg(core.pace.seconds()),
                     info);
    switch (number) {
    case LIBSSH2_ERROR_TIMEOUT:
        return error(SshErrorTimedOut,
                     QStringLiteral("The server %1 did not answer in time.").arg(core.host), info);
    case LIBSSH2_ERROR_SOCKET_DISCONNECT:
    case LIBSSH2_ERROR_SOCKET_SEND:
    case LIBSSH2_ERROR_SOCKET_RECV:
        return error(SshErrorConnectionLost,
                     QStringLiteral("The connection to the server %1 was lost (%2).")
                         .arg(core.host, detail.isEmpty() ? QStringLiteral("closed") : detail),
                     info);
    default:
        return error(code,
                     detail.isEmpty() ? lead + QLatin1Char('.')
                                      : QStringLiteral("%1 (%2).").arg(lead, detail),
                     info);
    }
}

Error notConnectedError() {
    return error(SshErrorNotConnected, QStringLiteral("The SSH session is not connected."));
}

bool isConnectionGone(const Error& e) {
    return e.domain == kSshErrorDomain &&
           (e.code == SshErrorConnectionLost || e.code == SshErrorTimedOut ||
            e.code == SshErrorNotConnected);
}

std::optional<Error> notReadyError(const SessionCore& core) {
    if (!core.isOpen())
        return notConnectedError();
    // A server does not answer channel requests before the login; waiting for it to would only
    // run into the idle time-out.
    if (!core.authenticated)
        return error(SshErrorNotAuthenticated, QStringLiteral("The SSH session is not logged in."));
    return std::nullopt;
}

bool waitSocket(const SessionCore& core, int timeoutMs) {
    const int directions = libssh2_session_block_directions(core.session);
    pollfd pfd{core.socket, 0, 0};
    if (directions & LIBSSH2_SESSION_BLOCK_INBOUND)
        pfd.events |= POLLIN;
    if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND)
        pfd.events |= POLLOUT;
    if (pfd.events == 0)
        pfd.events = POLLIN;
    int rc;
    do {
        rc = ::poll(&pfd, 1, timeoutMs > 0 ? timeoutMs : -1);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

} // namespace sv::ssh

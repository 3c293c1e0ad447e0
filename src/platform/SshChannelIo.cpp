#include "platform/SshChannelIo.h"

#include "platform/Log.h"
#include "platform/RemoteTemporaryName.h"
#include "platform/ShellQuote.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sv::ssh {

namespace {

// Room for SCP's announcement of a file, its line end and the NUL that ends it (libssh2 1.10).
constexpr qsizetype kScpAnnouncementRoom = 256 - 1;

struct ChannelDeleter {
    void operator()(LIBSSH2_CHANNEL* channel) const { libssh2_channel_free(channel); }
};
using Channel = std::unique_ptr<LIBSSH2_CHANNEL, ChannelDeleter>;

struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Switches a session to non-blocking mode for as long as it lives.
struct NonBlocking {
    LIBSSH2_SESSION* session;
    explicit NonBlocking(LIBSSH2_SESSION* s)
        : session(s) {
        libssh2_session_set_blocking(session, 0);
    }
    ~NonBlocking() { libssh2_session_set_blocking(session, 1); }
};

void appendCapped(QByteArray& to, const char* data, qint64 length, qint64 cap) {
    const qint64 room = cap - to.size();
    if (room > 0)
        to.append(data, static_cast<qsizetype>(std::min(room, length)));
}

// Reads stdout and stderr side by side until the command closes them, so that a command filling
// one stream while the other is being waited on cannot stall.
Status collectOutput(SessionCore& core, LIBSSH2_CHANNEL* channel, SshCommandResult& result,
                     qint64 maxOutput) {
    NonBlocking nonBlocking(core.session);
    std::vector<char> buffer(32768);
    const int streams[] = {0, SSH_EXTENDED_DATA_STDERR};
    auto drain = [&](bool& moved) -> Status {
        for (const int stream : streams) {
            QByteArray& to = stream == 0 ? result.standardOutput : result.standardError;
            for (;;) {
                const ssize_t n =
                    libssh2_channel_read_ex(channel, stream, buffer.data(), buffer.size());
                if (n > 0) {
                    appendCapped(to, buffer.data(), n, maxOutput);
                    moved = true;
                    continue;
                }
                if (n == 0 || n == LIBSSH2_ERROR_EAGAIN)
                    break;
                return sessionError(core, SshErrorCommand,
                                    QStringLiteral("The output of the command could not be read"));
            }
        }
        return {};
    };
    for (;;) {
        bool moved = false;
        if (Status s = drain(moved); !s)
            return s;
        if (moved)
            continue;
        if (libssh2_channel_eof(channel)) {
            // Data that arrived with the end-of-file is queued already; take it.
            bool more = false;
            return drain(more);
        }
        if (!waitSocket(core, core.idleTimeoutMs))
            return error(SshErrorTimedOut,
                         QStringLiteral("The server %1 did not answer in time.").arg(core.host),
                         {{QStringLiteral("host"), core.host}});
    }
}

QString fileError(const QString& path) {
    return QStringLiteral("The file %1 cannot be read (%2).")
        .arg(path, QString::fromLocal8Bit(::strerror(errno)));
}

// After the data, the SCP sender marks the end of the file with a zero byte and the receiver
// answers 0 once the file is written, or 1/2 followed by its error message.
Status confirmEnd(SessionCore& core, LIBSSH2_CHANNEL* channel, const QString& remotePath) {
    const char end = '\0';
    if (libssh2_channel_write(channel, &end, 1) != 1)
        return sessionError(core, SshErrorTransfer,
                            QStringLiteral("Sending %1 by SCP broke off").arg(remotePath));
    char answer = 0;
    const ssize_t n = libssh2_channel_read(channel, &answer, 1);
    if (n < 0)
        return sessionError(
            core, SshErrorTransfer,
            QStringLiteral("The server did not confirm receiving %1").arg(remotePath));
    if (n == 0)
        return error(SshErrorTransfer,
                     QStringLiteral("The server closed the transfer of %1 before confirming it.")
                         .arg(remotePath));
    if (answer == 0)
        return {};
    QByteArray message;
    char c = 0;
    while (message.size() < 1024 && libssh2_channel_read(channel, &c, 1) == 1 && c != '\n')
        message.append(c);
    return error(SshErrorTransfer,
                 QStringLiteral("The server could not write %1 (%2).")
                     .arg(remotePath, QString::fromUtf8(message).trimmed()),
                 {{QStringLiteral("remotePath"), remotePath}});
}

} // namespace

int openLocalFile(const QString& path, qint64& size, Error& failure) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0 && !S_ISREG(st.st_mode))
            errno = EISDIR;
        failure = error(SshErrorLocalFile, fileError(path), {{QStringLiteral("path"), path}});
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}

Result<SshCommandResult> runCommand(SessionCore& core, const QString& command, qint64 maxOutput) {
    Channel channel(libssh2_channel_open_session(core.session));
    if (!channel)
        return sessionError(core, SshErrorCommand,
                            QStringLiteral("The server refused to open a command channel"));
    const QByteArray text = command.toUtf8();
    if (libssh2_channel_process_startup(channel.get(), "exec", 4, text.constData(),
                                        static_cast<unsigned>(text.size())) != 0)
        return sessionError(core, SshErrorCommand,
                            QStringLiteral("The server refused to run the command"));
    // Nothing is sent to the command; an end of input lets a command that reads it finish.
    libssh2_channel_send_eof(channel.get());

    SshCommandResult result;
    if (Status s = collectOutput(core, channel.get(), result, maxOutput); !s)
        return s.error();
    libssh2_channel_close(channel.get());
    libssh2_channel_wait_closed(channel.get());

    char* signal = nullptr;
    size_t signalLength = 0;
    libssh2_channel_get_exit_signal(channel.get(), &signal, &signalLength, nullptr, nullptr,
                                    nullptr, nullptr);
    if (signal) {
        result.exitSignal = QString::fromUtf8(signal, static_cast<qsizetype>(signalLength));
        libssh2_free(core.session, signal);
        result.exitStatus = -1;
    } else {
        result.exitStatus = libssh2_channel_get_exit_status(channel.get());
    }
    return result;
}

Status sendFile(SessionCore& core, const QString& localPath, const QString& remotePath, int mode,
                const SshProgress& progress) {
    // The SCP protocol announces the file on one line.
    if (remotePath.isEmpty() || remotePath.contains(QLatin1Char('\n')) ||
        remotePath.contains(QLatin1Char('\r')))
        return error(SshErrorInvalidArgument,
                     QStringLiteral("The remote name %1 cannot be sent by SCP.").arg(remotePath));
    qint64 size = 0;
    Error failure;
    FileCloser file{openLocalFile(localPath, size, failure)};
    if (file.fd < 0)
        return failure;
    // libssh2 announces the file as "C0644 SIZE NAME\n" in a buffer of 256 bytes; a longer line
    // would go out cut off and the server would wait for its end.
    const QByteArray announcement = "C0644 " + QByteArray::number(size) + ' ' +
                                    remotePath.section(QLatin1Char('/'), -1).toUtf8() + '\n';
    if (announcement.size() > kScpAnnouncementRoom)
        return error(
            SshErrorInvalidArgument,
            QStringLiteral("The name of %1 is too long to be sent by SCP.").arg(remotePath),
            {{QStringLiteral("remotePath"), remotePath}});

    Channel channel(
        libssh2_scp_send64(core.session, remotePath.toUtf8().constData(), mode & 0777, size, 0, 0));
    if (!channel)
        return sessionError(core, SshErrorTransfer,
                            QStringLiteral("The server refused to receive %1").arg(remotePath));

    std::vector<char> buffer(256 * 1024);
    qint64 sent = 0;
    const auto cancelled = [&] {
        return error(SshErrorCancelled,
                     QStringLiteral("The transfer of %1 was cancelled.").arg(remotePath),
                     {{QStringLiteral("remotePath"), remotePath}});
    };
    // A server slow to open its window holds a write inside libssh2: a stop is seen then too.
    StopProbe probe(core, [&] { return !progress || progress(sent, size); });
    while (sent < size) {
        const ssize_t n = ::read(file.fd, buffer.data(),
                                 static_cast<size_t>(std::min<qint64>(buffer.size(), size - sent)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return error(
                SshErrorLocalFile,
                n == 0
                    ? QStringLiteral("The file %1 became shorter while it was sent.").arg(localPath)
                    : fileError(localPath),
                {{QStringLiteral("path"), localPath}});
        }
        for (ssize_t offset = 0; offset < n;) {
            const ssize_t written = libssh2_channel_write(channel.get(), buffer.data() + offset,
                                                          static_cast<size_t>(n - offset));
            if (written < 0 && core.stopped)
                return cancelled();
            if (written < 0)
                return sessionError(core, SshErrorTransfer,
                                    QStringLiteral("Sending %1 by SCP broke off").arg(remotePath));
            offset += written;
            sent += written;
            if (progress && !progress(sent, size))
                return cancelled();
        }
    }
    if (Status s = confirmEnd(core, channel.get(), remotePath); !s)
        return s;
    libssh2_channel_send_eof(channel.get());
    libssh2_channel_wait_eof(channel.get());
    libssh2_channel_close(channel.get());
    libssh2_channel_wait_closed(channel.get());
    const int exitStatus = libssh2_channel_get_exit_status(channel.get());
    if (exitStatus != 0)
        return error(SshErrorTransfer,
                     QStringLiteral("The server reported a failure after receiving %1 (exit "
                                    "status %2).")
                         .arg(remotePath)
                         .arg(exitStatus),
                     {{QStringLiteral("remotePath"), remotePath}});
    return {};
}

Status runFileCommand(SessionCore& core, const QString& program, const QStringList& options,
                      const QStringList& paths) {
    Result<SshCommandResult> ran =
        runCommand(core, shellCommand(program, options, paths), 64 * 1024);
    if (!ran)
        return ran.error();
    if (ran->exitStatus == 0)
        return {};
    QString output = QString::fromUtf8(ran->standardError + ran->standardOutput).trimmed();
    if (output.isEmpty())
        output = QStringLiteral("%1 ended with status %2").arg(program).arg(ran->exitStatus);
    return error(SshErrorCommand, output);
}

Status sendFileReplacing(SessionCore& core, const QString& localPath, const QString& remotePath,
                         int mode, const SshProgress& progress,
                         const SftpChannel::PartWatch& watch) {
    // Short enough for SCP's announcement of any file size; `mv` takes the long final name.
    const QString temporary = remoteTemporaryPath(remotePath, kScpAnnouncementRoom - 32);
    if (watch)
        watch(temporary, SftpChannel::PartState::Writing);
    Status done = sendFile(core, localPath, temporary, mode, progress);
    if (done) {
        done = runFileCommand(core, QStringLiteral("mv"), {QStringLiteral("-f")},
                              {temporary, remotePath});
        if (!done && done.error().code == SshErrorCommand)
            done = error(SshErrorTransfer,
                         QStringLiteral("The server could not put %1 in place (%2).")
                             .arg(remotePath, done.error().message),
                         {{QStringLiteral("remotePath"), remotePath}});
    }
    SftpChannel::PartState state = SftpChannel::PartState::Ended;
    if (!done) {
        // Best effort: with the connection gone the temporary stays behind.
        const Status removed =
            isConnectionGone(done.error())
                ? Status(done.error())
                : runFileCommand(core, QStringLiteral("rm"), {QStringLiteral("-f")}, {temporary});
        if (!removed) {
            state = SftpChannel::PartState::Left;
            SV_LOG_INFO(QStringLiteral("The temporary file %1 stays on the server: %2")
                            .arg(temporary, removed.error().message));
        }
    }
    if (watch)
        watch(temporary, state);
    return done;
}

} // namespace sv::ssh

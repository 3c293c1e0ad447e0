#include "platform/SftpChannel.h"

#include "platform/FileReadAhead.h"
#include "platform/Log.h"
#include "platform/RemoteTemporaryName.h"
#include "platform/SftpSideChannel.h"
#include "platform/SshChannelIo.h"
#include "platform/SshSendQueue.h"
#include "platform/SshSessionCore.h"

#include <unistd.h>

namespace sv {

namespace {

QString statusText(unsigned long status) {
    switch (status) {
    case LIBSSH2_FX_EOF:
        return QStringLiteral("end of file");
    case LIBSSH2_FX_NO_SUCH_FILE:
    case LIBSSH2_FX_NO_SUCH_PATH:
        return QStringLiteral("no such file or folder");
    case LIBSSH2_FX_PERMISSION_DENIED:
    case LIBSSH2_FX_WRITE_PROTECT:
        return QStringLiteral("permission denied");
    case LIBSSH2_FX_FAILURE:
        return QStringLiteral("the server reported a failure");
    case LIBSSH2_FX_BAD_MESSAGE:
        return QStringLiteral("bad message");
    case LIBSSH2_FX_NO_CONNECTION:
    case LIBSSH2_FX_CONNECTION_LOST:
        return QStringLiteral("connection lost");
    case LIBSSH2_FX_OP_UNSUPPORTED:
        return QStringLiteral("not supported by the server");
    case LIBSSH2_FX_FILE_ALREADY_EXISTS:
        return QStringLiteral("it already exists");
    case LIBSSH2_FX_NO_SPACE_ON_FILESYSTEM:
    case LIBSSH2_FX_QUOTA_EXCEEDED:
        return QStringLiteral("no space left on the server");
    case LIBSSH2_FX_NOT_A_DIRECTORY:
        return QStringLiteral("not a folder");
    case LIBSSH2_FX_DIR_NOT_EMPTY:
        return QStringLiteral("the folder is not empty");
    case LIBSSH2_FX_INVALID_FILENAME:
        return QStringLiteral("invalid name");
    case LIBSSH2_FX_LINK_LOOP:
        return QStringLiteral("too many symbolic links");
    default:
        return QStringLiteral("SFTP status %1").arg(status);
    }
}

// The error of a failed SFTP call: the server's status when it answered with one, else what the
// session knows (time-out, lost connection…).
Error sftpError(const ssh::SftpState& state, int code, const QString& lead, const QString& path) {
    if (state.core->tooSlow || state.core->stopped ||
        ssh::lastErrorNumber(state.core->session) != LIBSSH2_ERROR_SFTP_PROTOCOL) {
        Error e = ssh::sessionError(*state.core, code, lead);
        e.info.insert(QStringLiteral("path"), path);
        return e;
    }
    const unsigned long status = libssh2_sftp_last_error(state.sftp);
    return ssh::error(code, QStringLiteral("%1 (%2).").arg(lead, statusText(status)),
                      {{QStringLiteral("path"), path},
                       {QStringLiteral("status"), static_cast<qulonglong>(status)}});
}

// The bytes sent and not yet acknowledged, as OpenSSH's sftp keeps them (64 requests of 32 KiB),
// which keeps the link busy across the round trip. It is also the channel window sshd gives.
constexpr size_t kWindow = 2 * 1024 * 1024;

constexpr char kPosixRename[] = "posix-rename@openssh.com";
// Marks the error of a rename that removed the file in the way but could not take its place.
const QString kOnlyCopy = QStringLiteral("onlyCopy");

bool isMissing(const Error& e) {
    const qulonglong status = e.info.value(QStringLiteral("status")).toULongLong();
    return status == LIBSSH2_FX_NO_SUCH_FILE || status == LIBSSH2_FX_NO_SUCH_PATH;
}

struct HandleCloser {
    LIBSSH2_SFTP_HANDLE* handle;
    ~HandleCloser() {
        if (handle)
            libssh2_sftp_close_handle(handle);
    }
};

struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// Every operation holds the session's lock, is watched by the trickle rule and checks that both
// ends are still open.
#define SV_SFTP_GUARD()                                                                            \
    if (!m_state)                                                                                  \
        return ssh::notConnectedError();                                                           \
    ssh::Operation operation(*m_state->core);                                                      \
    if (!m_state->sftp || !m_state->core->isOpen())                                                \
        return ssh::notConnectedError();                                                           \
    LIBSSH2_SFTP* sftp = m_state->sftp;

SftpChannel::SftpChannel(std::shared_ptr<ssh::SftpState> state)
    : m_state(std::move(state)) {}

SftpChannel::~SftpChannel() {
    close();
}

SftpChannel::SftpChannel(SftpChannel&&) noexcept = default;

SftpChannel& SftpChannel::operator=(SftpChannel&& other) noexcept {
    if (this != &other) {
        close();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void SftpChannel::close() {
    // The state's destructor shuts the subsystem down under the session's lock.
    m_state.reset();
}

Result<SftpAttributes> SftpChannel::stat(const QString& path) {
    SV_SFTP_GUARD();
    const QByteArray name = path.toUtf8();
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    if (libssh2_sftp_stat_ex(sftp, name.constData(), static_cast<unsigned>(name.size()),
                             LIBSSH2_SFTP_STAT, &attributes) != 0)
        return sftpError(*m_state, SshErrorRemoteFile,
                         QStringLiteral("%1 could not be looked up on the server").arg(path), path);
    SftpAttributes result;
    if (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) {
        result.isDirectory = LIBSSH2_SFTP_S_ISDIR(attributes.permissions);
        result.isRegularFile = LIBSSH2_SFTP_S_ISREG(attributes.permissions);
        result.permissions = static_cast<int>(attributes.permissions & 07777);
    }
    if (attributes.flags & LIBSSH2_SFTP_ATTR_SIZE)
        result.size = static_cast<qint64>(attributes.filesize);
    return result;
}

Result<bool> SftpChannel::isDirectory(const QString& path) {
    Result<SftpAttributes> attributes = stat(path);
    if (attributes)
        return attributes->isDirectory;
    if (isMissing(attributes.error()))
        return false;
    return attributes.error();
}

Status SftpChannel::makeDirectory(const QString& path, int mode) {
    SV_SFTP_GUARD();
    const QByteArray name = path.toUtf8();
    if (libssh2_sftp_mkdir_ex(sftp, name.constData(), static_cast<unsigned>(name.size()),
                              mode & 07777) != 0)
        return sftpError(
            *m_state, SshErrorRemoteFile,
            QStringLiteral("The folder %1 could not be created on the server").arg(path), path);
    // The server's umask may have taken bits away; the mode is what was asked for.
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    attributes.flags = LIBSSH2_SFTP_ATTR_PERMISSIONS;
    attributes.permissions = static_cast<unsigned long>(mode & 07777);
    if (libssh2_sftp_stat_ex(sftp, name.constData(), static_cast<unsigned>(name.size()),
                             LIBSSH2_SFTP_SETSTAT, &attributes) != 0)
        SV_LOG_INFO(
            QStringLiteral("The server kept its own permissions for the folder %1").arg(path));
    return {};
}

Status SftpChannel::makePath(const QString& path, int mode) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (!current.isEmpty() && !current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += part;
        Result<SftpAttributes> existing = stat(current);
        if (existing && existing->isDirectory)
            continue;
        if (existing)
            return ssh::error(SshErrorRemoteFile,
                              QStringLiteral("The folder %1 could not be created on the server (a "
                                             "file of that name is in the way).")
                                  .arg(current),
                              {{QStringLiteral("path"), current}});
        if (!isMissing(existing.error()))
            return existing.error();
        if (Status made = makeDirectory(current, mode); !made) {
            // Someone else may have made it meanwhile.
            Result<bool> nowThere = isDirectory(current);
            if (!nowThere || !*nowThere)
                return made;
        }
    }
    return {};
}

bool SftpChannel::isMissingPath(const Error& error) {
    return isMissing(error);
}

Status SftpChannel::upload(const QString& localPath, const QString& remotePath, int mode,
                           const Progress& progress, const PartWatch& watch) {
    SV_SFTP_GUARD();
    (void)sftp;
    const QString temporary = remoteTemporaryPath(remotePath);
    if (watch)
        watch(temporary, PartState::Writing);
    Status done = write(localPath, temporary, remotePath, mode, progress);
    if (done)
        done = rename(temporary, remotePath);
    PartState state = PartState::Ended;
    if (!done && !done.error().info.value(kOnlyCopy).toBool()) {
        // Best effort: with the connection gone the temporary stays behind.
        Status removed =
            ssh::isConnectionGone(done.error()) ? Status(done.error()) : remove(temporary);
        if (!removed && !isMissing(removed.error())) {
            state = PartState::Left;
            SV_LOG_INFO(QStringLiteral("The temporary file %1 stays on the server: %2")
                            .arg(temporary, removed.error().message));
        }
    }
    if (watch)
        watch(temporary, state);
    return done;
}

Status SftpChannel::rename(const QString& from, const QString& to) {
    SV_SFTP_GUARD();
    ssh::SftpState& state = *m_state;
    const QByteArray source = from.toUtf8();
    const QByteArray target = to.toUtf8();
    const auto plainRename = [&] {
        return libssh2_sftp_rename_ex(sftp, source.constData(),
                                      static_cast<unsigned>(source.size()), target.constData(),
                                      static_cast<unsigned>(target.size()),
                                      LIBSSH2_SFTP_RENAME_OVERWRITE | LIBSSH2_SFTP_RENAME_ATOMIC |
                                          LIBSSH2_SFTP_RENAME_NATIVE) == 0;
    };
    const auto renameError = [&] {
        return sftpError(
            state, SshErrorRemoteFile,
            QStringLiteral("%1 could not be renamed to %2 on the server").arg(from, to), to);
    };
    // A new name takes the file in one step. Only a name in use needs more: the server's own
    // replacing rename, which its extensions tell of on a channel of their own, opened then.
    if (plainRename())
        return {};
    Error failed = renameError();
    if (ssh::isConnectionGone(failed))
        return failed;
    if (!state.sideTried) {
        state.sideTried = true;
        auto side = ssh::SftpSideChannel::open(*state.core);
        if (side)
            state.side = std::move(side.value());
        else
            SV_LOG_INFO(QStringLiteral("The SFTP server's extensions are unknown: %1")
                            .arg(side.error().message));
    }
    if (state.side && state.side->offers(kPosixRename)) {
        Result<unsigned long> status = state.side->request(kPosixRename, {source, target});
        if (!status)
            return status.error();
        if (*status == LIBSSH2_FX_OK)
            return {};
        SV_LOG_INFO(QStringLiteral("The server did not replace %1 in one step (%2)")
                        .arg(to, statusText(*status)));
    }

    // Servers that keep an existing name refuse the rename: the file in the way goes first, but
    // only for a complete file of ours and only when the refusal was not a lost connection.
    Result<SftpAttributes> incoming = stat(from);
    Result<SftpAttributes> existing = stat(to);
    if (!incoming || !incoming->isRegularFile || !existing || existing->isDirectory)
        return failed;
    if (Status removed = remove(to); !removed)
        return removed;
    if (plainRename())
        return {};
    // The old file is gone: `from` is the only whole copy now and must stay.
    SV_LOG_WARNING(QStringLiteral("The new %1 stays on the server as %2").arg(to, from));
    Error lost = renameError();
    lost.info.insert(kOnlyCopy, true);
    return lost;
}

Status SftpChannel::write(const QString& localPath, const QString& remotePath,
                          const QString& shownPath, int mode, const Progress& progress) {
    SV_SFTP_GUARD();
    qint64 size = 0;
    Error failure;
    FileCloser file{ssh::openLocalFile(localPath, size, failure)};
    if (file.fd < 0)
        return failure;

    const QByteArray name = remotePath.toUtf8();
    HandleCloser handle{
        libssh2_sftp_open_ex(sftp, name.constData(), static_cast<unsigned>(name.size()),
                             LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_EXCL, mode & 07777,
                             LIBSSH2_SFTP_OPENFILE)};
    if (!handle.handle)
        return sftpError(
            *m_state, SshErrorRemoteFile,
            QStringLiteral("The file %1 could not be created on the server").arg(shownPath),
            shownPath);

    // libssh2 cuts what each write is handed into requests, sends those it has not sent yet and
    // returns once the oldest is acknowledged: it is handed the unacknowledged part again and
    // again, topped up from what was read ahead, with `kWindow` bytes in flight at most.
    const auto readFailure = [&] {
        return ssh::error(
            SshErrorLocalFile,
            QStringLiteral("The file %1 could not be read while it was sent.").arg(localPath),
            {{QStringLiteral("path"), localPath}});
    };
    FileReadAhead ahead(file.fd, size);
    if (ahead.failed())
        return readFailure();
    // The writes' packets leave from a thread of their own while the next ones are made.
    ssh::SendQueue sending(*m_state->core);
    qint64 sent = 0;
    const auto cancelled = [&] {
        return ssh::error(SshErrorCancelled,
                          QStringLiteral("The transfer of %1 was cancelled.").arg(shownPath),
                          {{QStringLiteral("remotePath"), shownPath}});
    };
    {
        // A server slow to acknowledge holds a write inside libssh2: a stop is seen then too.
        ssh::StopProbe probe(*m_state->core, [&] { return !progress || progress(sent, size); });
        while (sent < size) {
            const size_t ready = ahead.readable(sent, kWindow);
            if (ready == 0)
                return readFailure();
            const ssize_t written = libssh2_sftp_write(handle.handle, ahead.data(sent), ready);
            if (written < 0 && m_state->core->stopped)
                return cancelled();
            if (written < 0)
                return sftpError(*m_state, SshErrorTransfer,
                                 QStringLiteral("Writing %1 on the server failed").arg(shownPath),
                                 shownPath);
            sent += written;
            ahead.release(sent);
            if (progress && !progress(sent, size))
                return cancelled();
        }
    }
    if (std::optional<Error> lost = sending.finish()) {
        lost->info.insert(QStringLiteral("path"), shownPath);
        return *lost;
    }

    // The server's umask may have taken bits away; the mode is what was asked for.
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    attributes.flags = LIBSSH2_SFTP_ATTR_PERMISSIONS;
    attributes.permissions = static_cast<unsigned long>(mode & 07777);
    if (libssh2_sftp_fsetstat(handle.handle, &attributes) != 0)
        SV_LOG_INFO(
            QStringLiteral("The server kept its own permissions for the file %1").arg(shownPath));

    LIBSSH2_SFTP_HANDLE* open = std::exchange(handle.handle, nullptr);
    if (libssh2_sftp_close_handle(open) != 0)
        return sftpError(*m_state, SshErrorTransfer,
                         QStringLiteral("The server could not finish writing %1").arg(shownPath),
                         shownPath);
    return {};
}

Status SftpChannel::setPermissions(const QString& path, int mode) {
    SV_SFTP_GUARD();
    const QByteArray name = path.toUtf8();
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    attributes.flags = LIBSSH2_SFTP_ATTR_PERMISSIONS;
    attributes.permissions = static_cast<unsigned long>(mode & 07777);
    if (libssh2_sftp_stat_ex(sftp, name.constData(), static_cast<unsigned>(name.size()),
                             LIBSSH2_SFTP_SETSTAT, &attributes) != 0)
        return sftpError(*m_state, SshErrorRemoteFile,
                         QStringLiteral("The permissions of %1 could not be changed").arg(path),
                         path);
    return {};
}

Status SftpChannel::remove(const QString& path) {
    SV_SFTP_GUARD();
    const QByteArray name = path.toUtf8();
    if (libssh2_sftp_unlink_ex(sftp, name.constData(), static_cast<unsigned>(name.size())) != 0)
        return sftpError(
            *m_state, SshErrorRemoteFile,
            QStringLiteral("The file %1 could not be removed from the server").arg(path), path);
    return {};
}

Result<QStringList> SftpChannel::listDirectory(const QString& path) {
    SV_SFTP_GUARD();
    const QByteArray name = path.toUtf8();
    LIBSSH2_SFTP_HANDLE* handle = libssh2_sftp_open_ex(
        sftp, name.constData(), static_cast<unsigned>(name.size()), 0, 0, LIBSSH2_SFTP_OPENDIR);
    if (!handle)
        return sftpError(*m_state, SshErrorRemoteFile,
                         QStringLiteral("The folder %1 could not be listed").arg(path), path);
    QStringList names;
    char buffer[1024];
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    int length = 0;
    while ((length = libssh2_sftp_readdir(handle, buffer, sizeof buffer, &attributes)) > 0) {
        const QString entry = QString::fromUtf8(buffer, length);
        if (entry != QLatin1String(".") && entry != QLatin1String(".."))
            names << entry;
    }
    libssh2_sftp_closedir(handle);
    if (length < 0)
        return sftpError(*m_state, SshErrorRemoteFile,
                         QStringLiteral("The folder %1 could not be listed").arg(path), path);
    return names;
}

Status SftpChannel::removeDirectory(const QString& path) {
    SV_SFTP_GUARD();
    const QByteArray name = path.toUtf8();
    if (libssh2_sftp_rmdir_ex(sftp, name.constData(), static_cast<unsigned>(name.size())) != 0)
        return sftpError(
            *m_state, SshErrorRemoteFile,
            QStringLiteral("The folder %1 could not be removed from the server").arg(path), path);
    return {};
}

} // namespace sv

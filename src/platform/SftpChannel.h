#pragma once

// The SFTP subsystem on an SshSession (SshSession::openSftp()). Blocking, bounded by the
// session's idle time-out; used from the thread that uses its session. A channel may outlive its
// session object: once the session is closed every call fails with SshErrorNotConnected.

#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

namespace ssh {
struct SftpState;
}

struct SftpAttributes {
    bool isDirectory = false;
    bool isRegularFile = false;
    qint64 size = -1;     // -1 when the server did not say
    int permissions = -1; // the permission bits (07777), -1 when the server did not say
};

class SftpChannel {
public:
    // Same shape as SshProgress: bytes sent so far and the total; false stops the upload.
    using Progress = std::function<bool(qint64 sent, qint64 total)>;

    explicit SftpChannel(std::shared_ptr<ssh::SftpState> state);
    ~SftpChannel();
    SftpChannel(SftpChannel&&) noexcept;
    SftpChannel& operator=(SftpChannel&&) noexcept;
    SftpChannel(const SftpChannel&) = delete;
    SftpChannel& operator=(const SftpChannel&) = delete;

    // Follows symbolic links. A missing path fails with SshErrorRemoteFile and info "status"
    // LIBSSH2_FX_NO_SUCH_FILE (2).
    Result<SftpAttributes> stat(const QString& path);
    // False when the path is missing or not a folder; an Error when the server cannot answer.
    Result<bool> isDirectory(const QString& path);
    // One level, with permission bits `mode`.
    Status makeDirectory(const QString& path, int mode = 0755);
    // Every missing folder of `path` ("mkdir -p"); existing ones are left as they are.
    Status makePath(const QString& path, int mode = 0755);
    // Creates or replaces the remote file and gives it permission bits `mode` where the server
    // allows. The bytes go to a temporary name beside it (remoteTemporaryPath) that is renamed
    // over `remotePath` once all of them arrived, so a file already there stays as it was until
    // then. A cancelled or failed upload is an Error; its temporary is removed unless the
    // connection is gone. Progress is not called for an empty file. `watch` is told of the
    // temporary before the first byte goes, and then whether it ended (renamed into place,
    // removed, or kept as the only whole copy) or was left on the server.
    enum class PartState { Writing, Ended, Left };
    using PartWatch = std::function<void(const QString& temporary, PartState state)>;
    Status upload(const QString& localPath, const QString& remotePath, int mode = 0644,
                  const Progress& progress = {}, const PartWatch& watch = {});
    // True for the error of a path the server does not have.
    static bool isMissingPath(const Error& error);
    // Renames `from` to `to`, replacing a file at `to`: in one step with the OpenSSH extension
    // "posix-rename@openssh.com" where the server offers it, otherwise by a plain rename and,
    // when a file is in the way, removing that file first (only when `from` is a file).
    Status rename(const QString& from, const QString& to);
    Status setPermissions(const QString& path, int mode);
    Status remove(const QString& path); // a file
    // The names in a folder, without "." and ".."; an Error when it cannot be opened.
    Result<QStringList> listDirectory(const QString& path);
    Status removeDirectory(const QString& path);

    // Ends the subsystem; the destructor does it too.
    void close();

private:
    // Writes a new file `remotePath` (which must not exist yet); `shownPath` names it in errors.
    Status write(const QString& localPath, const QString& remotePath, const QString& shownPath,
                 int mode, const Progress& progress);

    std::shared_ptr<ssh::SftpState> m_state;
};

} // namespace sv

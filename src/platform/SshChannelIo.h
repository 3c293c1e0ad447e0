#pragma once

// Internal to the SSH session: remote commands and SCP sends on a connected session (its mutex
// held by the caller).

#include "platform/SshSession.h"
#include "platform/SshSessionCore.h"

namespace sv::ssh {

Result<SshCommandResult> runCommand(SessionCore& core, const QString& command, qint64 maxOutput);
Status sendFile(SessionCore& core, const QString& localPath, const QString& remotePath, int mode,
                const SshProgress& progress);
// `program` with `options` and `paths` (shellCommand()); a non-zero exit is an Error
// (SshErrorCommand) with what the command printed.
Status runFileCommand(SessionCore& core, const QString& program, const QStringList& options,
                      const QStringList& paths);
// sendFile to a temporary name beside `remotePath`, then `mv` over it
// (SshSession::scpSendReplacing).
Status sendFileReplacing(SessionCore& core, const QString& localPath, const QString& remotePath,
                         int mode, const SshProgress& progress,
                         const SftpChannel::PartWatch& watch);

// Opens `path` for reading: a regular file, its size in `size`. -1 with the Error in `failure`.
int openLocalFile(const QString& path, qint64& size, Error& failure);

} // namespace sv::ssh

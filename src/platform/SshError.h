#pragma once

// Failures of an SSH session, its SFTP channel, SCP sends and remote commands. The message is
// what the user may read; the caller tells the kinds apart by code (a changed host key, for
// instance, gets its own alert).

#include "platform/Error.h"

namespace sv {

inline const QString kSshErrorDomain = QStringLiteral("net.lumeno.Skyvessel.SSH");

enum SshErrorCode {
    SshErrorCannotResolveHost = 1,
    SshErrorCannotConnect = 2,       // refused, unreachable, connect time-out, failed handshake
    SshErrorTimedOut = 3,            // the server sent nothing for the idle time-out
    SshErrorConnectionLost = 4,      // closed or reset while in use
    SshErrorHostKeyChanged = 5,      // the server's key differs from the known one
    SshErrorHostKeyUnverifiable = 6, // known-hosts file unreadable or the server's key unavailable
    SshErrorAuthenticationFailed = 7,
    SshErrorNotConnected = 8, // used before connect() succeeded or after disconnect()
    SshErrorRemoteFile = 9,   // the server refused a file operation (no such file, permission…)
    SshErrorLocalFile = 10,   // a local file could not be read
    SshErrorTransfer = 11,    // a send broke off or the server reported a write failure
    SshErrorCancelled = 12,   // the progress callback answered false
    SshErrorCommand = 13,     // a remote command or the SFTP subsystem could not be started
    SshErrorInvalidArgument = 14,
    SshErrorFailed = 15,           // anything else
    SshErrorNotAuthenticated = 16, // commands, SCP or SFTP asked for before a login succeeded
};

} // namespace sv

#pragma once

// Connecting and logging in for the newer SSH connections ("scp-new", "sftp"): the host and
// port from `hostname`, the connection, the host-key check, then one login attempt: the private
// key file with the secret as its passphrase when `privateKeyBookmarkUrl` is set, otherwise the
// password. No other method is tried.

#include "platform/SshSession.h"
#include "upload/UploadContext.h"

#include <QString>
#include <functional>

namespace sv {

struct SshLoginResult {
    enum class Outcome { LoggedIn, Failed, HostKeyChanged };
    Outcome outcome = Outcome::Failed;
    QString host;   // the host part of `hostname`
    QString detail; // what failed, for the log
};

class SshLogin {
public:
    SshLogin() = delete;

    static SshLoginResult open(SshSession& session, const ConnectionFields& fields,
                               const QString& secret, const SshConnectOptions& options);
    // The same with the secret asked for only when the login needs it, after the connection
    // and the host-key check (so that a keyring look-up can run meanwhile).
    static SshLoginResult open(SshSession& session, const ConnectionFields& fields,
                               const std::function<QString()>& secret,
                               const SshConnectOptions& options);
};

} // namespace sv

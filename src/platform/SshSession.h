#pragma once

// One SSH connection over libssh2: connect (with a connect time-out, each address of the host
// in turn), check the server's host key against a known-hosts file, log in, then run SCP sends,
// remote commands and SFTP channels on it. Every call blocks; waits are bounded by the idle
// time-out (nothing received for that long), never by a total time-out, so large transfers
// run as long as they move. A call during which the server only trickles (fewer bytes moved,
// both ways together, than one a second over a window as long as the idle time-out;
// LowSpeedWatch) fails with SshErrorTimedOut as well, and the connection is given up. Use a
// session from one thread at a time; separate sessions may run on separate threads. Passwords
// and passphrases are never logged.

#include "platform/Error.h"
#include "platform/SftpChannel.h"
#include "platform/SshError.h"
#include "platform/SshKnownHosts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

namespace ssh {
struct SessionCore;
}

// Called during a transfer after every written block with the bytes sent so far and the file's
// size; answering false stops the transfer, which then fails with SshErrorCancelled. While the
// server is slow to take the next block it is asked again, a few times a second, with the same
// count; a stop then gives the connection up.
using SshProgress = std::function<bool(qint64 sent, qint64 total)>;

struct SshConnectOptions {
    int connectTimeoutMs = 10000; // for the TCP connection to each address
    int idleTimeoutMs = 10000;    // for every wait on the server afterwards (handshake included)
    QByteArray banner = "SSH-2.0-OpenSSH_6.9"; // the client's identification line
};

struct SshCredentials {
    QString user;
    QString password;       // the account password, or in key mode the key's passphrase
    QString privateKeyPath; // key mode when set
    QString publicKeyPath;  // optional in key mode; derived from the private key when empty
};

struct SshCommandResult {
    int exitStatus = -1; // -1 when the command ended without one (killed by a signal)
    QString exitSignal;  // e.g. "KILL", empty when it exited normally
    QByteArray standardOutput;
    QByteArray standardError;
};

class SshSession {
public:
    SshSession();
    ~SshSession(); // disconnects
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;
    SshSession(SshSession&&) noexcept;
    SshSession& operator=(SshSession&&) noexcept;

    // Resolves `host` (a name, an IPv4 or an IPv6 address, brackets allowed), connects to each
    // address in turn until one answers, sends the banner and completes the SSH handshake.
    Status connect(const QString& host, quint16 port, const SshConnectOptions& options = {});
    bool isConnected() const;
    QString host() const; // as given to connect(), without brackets
    quint16 port() const;

    // Looks the server's key up in `knownHostsPath` (OpenSSH format; a missing file is an empty
    // one) under "host" for port 22 and "[host]:port" otherwise. An unknown host is appended to
    // the file unhashed; the file's other lines are never rewritten. A changed key leaves the
    // file untouched. Logs the outcome.
    Result<HostKeyOutcome> checkHostKey(const QString& knownHostsPath);
    // The server's key as a known-hosts key field ("ssh-ed25519 AAAA…"), empty when unavailable.
    QString hostKeyLine() const;

    // The login methods the server offers `user` ("publickey", "password",
    // "keyboard-interactive"…). Empty when the server let the user in without any.
    Result<QStringList> authenticationMethods(const QString& user);
    Status authenticatePassword(const QString& user, const QString& password);
    // Answers every prompt of the server with `password`.
    Status authenticateKeyboardInteractive(const QString& user, const QString& password);
    // A private key file with an optional passphrase; the public key file may be left empty.
    // With Debian 12's libssh2 1.10 (OpenSSL 3 back end): ed25519 and ECDSA (P-256/384/521)
    // keys work in the OpenSSH format and ECDSA in PEM as well, with or without passphrase. RSA
    // keys are read in both formats, but libssh2 1.10 signs only with SHA-1 ("ssh-rsa"), which
    // OpenSSH 8.8 and later refuse unless the server accepts ssh-rsa again; libssh2 1.11 adds the
    // SHA-2 signatures. A wrong or missing passphrase fails like a refused key.
    Status authenticatePublicKey(const QString& user, const QString& privateKeyPath,
                                 const QString& publicKeyPath = {}, const QString& passphrase = {});
    // Key mode (a private key is given): public-key login only. Otherwise password login when
    // the server offers it, then keyboard-interactive when offered and the password failed.
    Status authenticate(const SshCredentials& credentials);
    bool isAuthenticated() const;

    // Commands, SCP and SFTP need a login first; before it they fail at once with
    // SshErrorNotAuthenticated.

    // Runs `command` through the user's shell on the server (build it with shellCommand()) and
    // collects what it prints, at most `maxOutput` bytes per stream (more is read and dropped).
    // The command gets an empty input. A command that prints nothing for the idle time-out fails
    // with SshErrorTimedOut.
    Result<SshCommandResult> execute(const QString& command, qint64 maxOutput = 16 << 20);
    // Runs `program` with `options`, then "--" and the quoted `paths` (shellCommand()), for
    // file commands such as mkdir: an Error (SshErrorCommand) with what it printed unless it
    // exits with 0.
    Status executeFileCommand(const QString& program, const QStringList& options,
                              const QStringList& paths);

    // Sends a local file with SCP (the remote path is quoted for the server's shell). A new
    // remote file gets permission bits `mode`; a replaced one keeps its own, as SCP receivers do.
    // Succeeds only once the server confirmed the whole file; a write failure it reports is an
    // Error. Progress is not called for an empty file.
    Status scpSend(const QString& localPath, const QString& remotePath, int mode = 0644,
                   const SshProgress& progress = {});
    // As scpSend, but a file already at `remotePath` is only ever replaced by a whole new one:
    // the bytes go to a temporary name beside it (remoteTemporaryPath), which the server's shell
    // then moves over `remotePath` ("mv -f --", every path quoted), so the file takes the mode of
    // a new one.
    // A failed send removes its temporary ("rm -f --") unless the connection is gone. `watch`
    // is told of the temporary as SftpChannel::upload tells it.
    Status scpSendReplacing(const QString& localPath, const QString& remotePath, int mode = 0644,
                            const SshProgress& progress = {},
                            const SftpChannel::PartWatch& watch = {});

    Result<SftpChannel> openSftp();

    // Closes the connection (and its SFTP channels); the session may connect again.
    void disconnect();

    // libssh2's description of the last failure, for logs.
    QString lastErrorText() const;

private:
    std::shared_ptr<ssh::SessionCore> m_core;
};

} // namespace sv

#pragma once

// OpenSSH's sshd on a free loopback port, with its own host key, configuration and authorised
// keys in its temporary folder (nothing of the system's sshd setup is used). SFTP is the
// internal server and starts in dataFolder().
//
// Logins are for the user running the tests only:
// - public key: clientKeyPath() (ed25519, no passphrase) is authorised; authorizeKey() adds more.
// - password: when the tests run as root and a private mount namespace is allowed, sshd runs in
//   one where /etc/shadow is replaced by a file that gives this user password() (the system's
//   files are not touched). Otherwise passwordLoginAvailable() is false.
// - keyboard-interactive: with Options::keyboardInteractiveLogin, and under the same conditions
//   as password logins, the server offers "keyboard-interactive" (PAM, with a PAM configuration of
//   its own in the same mount namespace, asking for password()) in place of "password".
// Shell commands start in the user's real home folder: give absolute paths into dataFolder().

#include "PeerProcess.h"

namespace sv::test {

class SshdPeer : public PeerProcess {
public:
    struct Options {
        bool passwordLogin = true;
        bool keyboardInteractiveLogin = false; // instead of "password"; needs passwordLogin
        QString password = QStringLiteral("sv peer pässword");
        QStringList hostKeyTypes = {QStringLiteral("ed25519")}; // ssh-keygen -t values
        QStringList extraConfig;                                // more sshd_config lines
        QStringList
            sftpOptions; // for the SFTP server, e.g. {"-P", "posix-rename"} (sftp-server(8))
    };

    SshdPeer();
    explicit SshdPeer(Options options);

    Status start();

    QString user() const { return m_user; }
    bool passwordLoginAvailable() const { return m_passwordLogin; }
    // True when the server offers keyboard-interactive rather than password logins.
    bool keyboardInteractive() const {
        return m_passwordLogin && m_options.keyboardInteractiveLogin;
    }
    QString password() const { return m_passwordLogin ? m_options.password : QString(); }
    QString clientKeyPath() const;      // private key file (mode 0600); the public one is +".pub"
    QString clientPublicKey() const;    // "ssh-ed25519 AAAA… comment"
    QStringList hostPublicKeys() const; // "ssh-ed25519 AAAA…", one per host key type
    QString hostPublicKey() const { return hostPublicKeys().value(0); }
    QString knownHostsLine() const; // "[127.0.0.1]:port ssh-ed25519 AAAA…" for the first key
    QString knownHostsPath() const; // a known_hosts file with a line for every host key
    QString dataFolder() const;     // where tests upload to; SFTP sessions start here
    QString configPath() const;

    // Makes a new ed25519 host key and has sshd load it (it re-executes itself on SIGHUP,
    // keeping its port); returns once the server presents the new key.
    Status regenerateHostKey();

    // Authorises one more public key (an authorized_keys line); takes effect at the next login.
    Status authorizeKey(const QString& publicKeyLine);
    // The arguments for `ssh` that log in as user() with the client key and strict host-key
    // checking against knownHostsPath(); append the remote command.
    QStringList sshArguments() const;

    // Makes a key pair with ssh-keygen: `path` and `path`.pub. `extraArguments` e.g. {"-m","PEM"}.
    static Status makeKeyPair(const QString& path, const QString& type = QStringLiteral("ed25519"),
                              const QString& passphrase = {},
                              const QStringList& extraArguments = {});

private:
    Result<Launch> prepare(quint16 port);
    Status writeShadow(const QString& path) const;

    Options m_options;
    QString m_user;
    bool m_passwordLogin = false;
};

} // namespace sv::test

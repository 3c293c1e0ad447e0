#pragma once

// pure-ftpd on a free loopback port with a virtual user of its own: the login lives in a
// password database in the peer's temporary folder (built by pure-pw), so no account, PAM file
// or anything else of the system is touched (vsftpd, by contrast, checks passwords only through
// PAM against system accounts). The user is chrooted into dataFolder(), which is "/" for the
// client. Explicit TLS (AUTH TLS) uses a self-signed certificate made for 127.0.0.1; clients
// trust it through certificatePath().
//
// pure-ftpd must be started as root (its privilege separation refuses all logins otherwise).
// Sessions work as the unprivileged service account, as a virtual user may not be root, so
// uploaded files belong to that account; use placeFile() to put files there that the server
// may overwrite, rename or delete.
//
// Passive data connections use a small port range below the kernel's ephemeral ports (so an
// outgoing connection never takes one), announced as 127.0.0.1.
//
// pure-ftpd writes its diagnostics only to syslog, so the peer's log shows little.

#include "PeerProcess.h"

namespace sv::test {

class FtpPeer : public PeerProcess {
public:
    enum class Tls {
        Off,      // plain FTP only
        Optional, // plain FTP, or AUTH TLS for the control and data connections
        Required, // logins without AUTH TLS are refused
    };
    struct Options {
        Tls tls = Tls::Optional;
        QString user = QStringLiteral("svftp");
        QString password = QStringLiteral("sv ftp pässword");
        int passivePortCount = 16;
        QStringList extraArguments; // more pure-ftpd options
    };

    FtpPeer();
    explicit FtpPeer(Options options);

    Status start();

    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    Tls tls() const { return m_options.tls; }
    QString dataFolder() const;      // the user's "/"
    QString certificatePath() const; // PEM; empty when TLS is off
    // "ftp://127.0.0.1:port/" followed by `path` (which should be percent-encoded already).
    QString url(const QString& path = {}) const;
    quint16 passivePortMin() const { return m_passiveMin; }
    quint16 passivePortMax() const { return m_passiveMax; }

    // Puts a file into dataFolder() as though it had been uploaded.
    Status placeFile(const QString& relativePath, const QByteArray& bytes) const;

private:
    Result<Launch> prepare(quint16 port);
    Status writeUserDatabase() const;
    QString databasePath() const;

    Options m_options;
    quint16 m_passiveMin = 0;
    quint16 m_passiveMax = 0;
};

} // namespace sv::test

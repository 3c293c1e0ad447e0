#pragma once

// Apache httpd with mod_dav on a free loopback port, from a configuration of its own in the
// peer's temporary folder (nothing of the system's Apache setup is read): dataFolder() is
// served at "/" as a WebDAV collection behind Basic authentication for user()/password()
// (an htpasswd file made by htpasswd), with locks kept in the folder too. With `tls` it speaks
// HTTPS with a self-signed certificate made for 127.0.0.1; clients trust certificatePath().
//
// When the tests run as root Apache's workers run as the unprivileged service account, so
// uploaded files belong to it; use placeFile() to put files there that the server may change.

#include "PeerProcess.h"

namespace sv::test {

class WebDavPeer : public PeerProcess {
public:
    struct Options {
        QString user = QStringLiteral("svdav");
        QString password = QStringLiteral("sv dav pässword");
        bool tls = false;
        QStringList extraConfig; // more httpd.conf lines, inside the served <Directory>
    };

    WebDavPeer();
    explicit WebDavPeer(Options options);

    Status start();

    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    bool tls() const { return m_options.tls; }
    QString dataFolder() const;
    QString certificatePath() const; // PEM; empty without TLS
    QString configPath() const;
    // "http://127.0.0.1:port/" (https with TLS) followed by `path` (percent-encoded already).
    QString url(const QString& path = {}) const;

    // Puts a file into dataFolder() as though it had been uploaded.
    Status placeFile(const QString& relativePath, const QByteArray& bytes) const;

private:
    Result<Launch> prepare(quint16 port);

    Options m_options;
};

} // namespace sv::test

#pragma once

// The npm package webdav-server on a free loopback port (tests/peers/webdav-peer.js): a second
// WebDAV implementation beside Apache mod_dav, serving dataFolder() at "/" behind Basic
// authentication for user()/password(). It answers DELETE with 200, Apache with 204.

#include "PeerProcess.h"

namespace sv::test {

class WebDavServerPeer : public PeerProcess {
public:
    WebDavServerPeer();

    Status start();

    QString user() const { return QStringLiteral("svnode"); }
    QString password() const { return QStringLiteral("node dav pässword"); }
    QString dataFolder() const;
    // "http://127.0.0.1:port/" followed by `path` (percent-encoded already).
    QString url(const QString& path = {}) const;

private:
    Result<Launch> prepare(quint16 port);
};

} // namespace sv::test

#include "WebDavServerPeer.h"

#include "PeerSupport.h"

#include <QDir>

namespace sv::test {

namespace {
const QString kPeer = QStringLiteral("webdav-server");
} // namespace

WebDavServerPeer::WebDavServerPeer()
    : PeerProcess(kPeer) {}

QString WebDavServerPeer::dataFolder() const {
    return folder() + QStringLiteral("/data");
}

QString WebDavServerPeer::url(const QString& path) const {
    QString p = path;
    if (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return QStringLiteral("http://%1:%2/%3").arg(host()).arg(port()).arg(p);
}

Status WebDavServerPeer::start() {
    if (Status s = checkNodeModule(kPeer, QStringLiteral("webdav-server")); !s)
        return s;
    if (!QDir().mkpath(dataFolder()))
        return peerError(kPeer, QStringLiteral("cannot create %1").arg(dataFolder()));
    return PeerProcess::start([this](quint16 port) { return prepare(port); });
}

Result<PeerProcess::Launch> WebDavServerPeer::prepare(quint16 port) {
    return Launch{QStringLiteral("node"),
                  {peersSourceFolder() + QStringLiteral("/webdav-peer.js"),
                   QStringLiteral("--directory"), dataFolder(), QStringLiteral("--address"), host(),
                   QStringLiteral("--port"), QString::number(port), QStringLiteral("--user"),
                   user(), QStringLiteral("--password"), password()},
                  {}};
}

} // namespace sv::test

#include "AzuritePeer.h"

#include "PeerSupport.h"

#include <QDir>

namespace sv::test {

namespace {
const QString kPeer = QStringLiteral("azurite");
// The development account every Azurite and storage emulator accepts; published, not a secret.
const QString kAccountName = QStringLiteral("devstoreaccount1");
const QString kAccountKey = QStringLiteral(
    "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==");
} // namespace

AzuritePeer::AzuritePeer()
    : PeerProcess(QStringLiteral("azurite")) {}

QString AzuritePeer::accountName() const {
    return kAccountName;
}

QString AzuritePeer::accountKey() const {
    return kAccountKey;
}

QString AzuritePeer::blobEndpoint() const {
    return QStringLiteral("http://%1:%2/%3").arg(host()).arg(port()).arg(kAccountName);
}

QString AzuritePeer::connectionString() const {
    return QStringLiteral("DefaultEndpointsProtocol=http;AccountName=%1;AccountKey=%2;"
                          "BlobEndpoint=%3;")
        .arg(kAccountName, kAccountKey, blobEndpoint());
}

QString AzuritePeer::dataFolder() const {
    return folder() + QStringLiteral("/data");
}

Status AzuritePeer::start() {
    if (Status s = checkNodeModule(kPeer, QStringLiteral("azurite")); !s)
        return s;
    if (!QDir().mkpath(dataFolder()))
        return peerError(kPeer, QStringLiteral("cannot create %1").arg(dataFolder()));
    return PeerProcess::start([this](quint16 port) { return prepare(port); });
}

Result<PeerProcess::Launch> AzuritePeer::prepare(quint16 port) {
    return Launch{peersSourceFolder() + QStringLiteral("/node_modules/.bin/azurite-blob"),
                  {QStringLiteral("--blobHost"), host(), QStringLiteral("--blobPort"),
                   QString::number(port), QStringLiteral("--location"), dataFolder(),
                   QStringLiteral("--loose"), QStringLiteral("--skipApiVersionCheck"),
                   QStringLiteral("--disableProductStyleUrl"),
                   QStringLiteral("--disableTelemetry")},
                  {}};
}

} // namespace sv::test

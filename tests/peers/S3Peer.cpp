#include "S3Peer.h"

#include "PeerSupport.h"

#include <QDir>
#include <QUrl>

namespace sv::test {

namespace {
const QString kPeer = QStringLiteral("s3rver");
} // namespace

S3Peer::S3Peer()
    : S3Peer(Options()) {}

S3Peer::S3Peer(Options options)
    : PeerProcess(QStringLiteral("s3rver"))
    , m_options(std::move(options)) {}

QString S3Peer::endpoint() const {
    return QStringLiteral("http://%1:%2").arg(host()).arg(port());
}

QString S3Peer::objectUrl(const QString& key, const QString& bucket) const {
    QStringList segments;
    for (const QString& segment : key.split(QLatin1Char('/')))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return endpoint() + QLatin1Char('/') + (bucket.isEmpty() ? this->bucket() : bucket) +
           QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QString S3Peer::storageFolder() const {
    return folder() + QStringLiteral("/storage");
}

QString S3Peer::storedObjectPath(const QString& key, const QString& bucket) const {
    return storageFolder() + QLatin1Char('/') + (bucket.isEmpty() ? this->bucket() : bucket) +
           QLatin1Char('/') + key + QStringLiteral("._S3rver_object");
}

Status S3Peer::start() {
    if (Status s = checkNodeModule(kPeer, QStringLiteral("s3rver")); !s)
        return s;
    if (!QDir().mkpath(storageFolder()))
        return peerError(kPeer, QStringLiteral("cannot create %1").arg(storageFolder()));
    return PeerProcess::start([this](quint16 port) { return prepare(port); });
}

Result<PeerProcess::Launch> S3Peer::prepare(quint16 port) {
    QStringList arguments{peersSourceFolder() + QStringLiteral("/s3-peer.js"),
                          QStringLiteral("--directory"),
                          storageFolder(),
                          QStringLiteral("--address"),
                          host(),
                          QStringLiteral("--port"),
                          QString::number(port),
                          QStringLiteral("--region"),
                          m_options.region};
    for (const QString& bucket : m_options.buckets)
        arguments << QStringLiteral("--bucket") << bucket;
    if (!m_options.anonymousReads)
        arguments << QStringLiteral("--no-anonymous-reads");
    return Launch{QStringLiteral("node"), arguments, {}};
}

} // namespace sv::test

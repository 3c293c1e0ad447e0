#pragma once

// An S3 server on a free loopback port: s3rver (npm, installed in tests/peers by scripts/setup)
// started by s3-peer.js with the buckets made, objects kept in the peer's temporary folder.
// Requests are held to what the real service checks (see s3-peer.js): Signature Version 4 with
// accessKey()/secretKey() for region(), signed x-amz-* headers, a payload hash that matches.
// Path-style addressing: endpoint()/bucket/key.
//
// Reads without a signature are allowed by default (every object behaves as public-read, so a
// test can fetch the link it made); writes always need one.

#include "PeerProcess.h"

namespace sv::test {

class S3Peer : public PeerProcess {
public:
    struct Options {
        QStringList buckets = {QStringLiteral("sv-bucket")};
        QString region = QStringLiteral("us-east-1");
        bool anonymousReads = true;
    };

    S3Peer();
    explicit S3Peer(Options options);

    Status start();

    QString endpoint() const; // "http://127.0.0.1:port"
    QString accessKey() const { return QStringLiteral("S3RVER"); }
    QString secretKey() const { return QStringLiteral("S3RVER"); }
    QString region() const { return m_options.region; }
    QString bucket() const { return m_options.buckets.value(0); }
    QStringList buckets() const { return m_options.buckets; }
    // endpoint()/bucket/key with every path segment of the key percent-encoded.
    QString objectUrl(const QString& key, const QString& bucket = {}) const;
    QString storageFolder() const;
    // Where s3rver keeps the bytes of an object (to check what landed without another request).
    QString storedObjectPath(const QString& key, const QString& bucket = {}) const;

private:
    Result<Launch> prepare(quint16 port);

    Options m_options;
};

} // namespace sv::test

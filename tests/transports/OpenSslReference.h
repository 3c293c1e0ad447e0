#pragma once

// The openssl command-line program as an independent reference for the digests and MACs that
// request signing is built from.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sv::test {

// Runs "openssl <arguments>" with `input` on stdin; the output, or an empty array on failure.
inline QByteArray openssl(const QStringList& arguments, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForStarted(10000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// "openssl dgst -r" prints "<hex> *stdin".
inline QByteArray firstField(const QByteArray& out) {
    return out.split(' ').value(0).trimmed();
}

inline QByteArray opensslSha256Hex(const QByteArray& data) {
    return firstField(
        openssl({QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-r")}, data));
}

// HMAC-SHA256 of `data` under a key given as hex.
inline QByteArray opensslHmacSha256Hex(const QByteArray& keyHex, const QByteArray& data) {
    return firstField(
        openssl({QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-mac"),
                 QStringLiteral("HMAC"), QStringLiteral("-macopt"),
                 QStringLiteral("hexkey:") + QString::fromLatin1(keyHex), QStringLiteral("-r")},
                data));
}

// The SigV4 signature of `canonicalRequest`, every step done by openssl.
inline QByteArray opensslSigV4Signature(const QByteArray& secret, const QByteArray& date,
                                        const QByteArray& timestamp, const QByteArray& region,
                                        const QByteArray& service,
                                        const QByteArray& canonicalRequest) {
    const QByteArray stringToSign = "AWS4-HMAC-SHA256\n" + timestamp + '\n' + date + '/' + region +
                                    '/' + service + "/aws4_request\n" +
                                    opensslSha256Hex(canonicalRequest);
    QByteArray key = opensslHmacSha256Hex(QByteArray("AWS4" + secret).toHex(), date);
    key = opensslHmacSha256Hex(key, region);
    key = opensslHmacSha256Hex(key, service);
    key = opensslHmacSha256Hex(key, "aws4_request");
    return opensslHmacSha256Hex(key, stringToSign);
}

// Base64 of HMAC-SHA1 as "openssl dgst -sha1 -hmac KEY -binary | base64" gives it.
inline QByteArray opensslHmacSha1Base64(const QByteArray& key, const QByteArray& data) {
    const QByteArray raw =
        openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-hmac"),
                 QString::fromLatin1(key), QStringLiteral("-binary")},
                data);
    return raw.isEmpty() ? QByteArray() : raw.toBase64();
}

} // namespace sv::test

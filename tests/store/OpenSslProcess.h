#pragma once

// Runs the openssl command-line program as the reference for digests and ciphers.

#include "ProcessRun.h"

namespace sv::test {

using OpenSslRun = ProcessRun;

inline OpenSslRun runOpenSsl(const QStringList& arguments, const QByteArray& input = {}) {
    return runProcess(QStringLiteral("openssl"), arguments, input);
}

// "openssl dgst -<name> -r FILE" prints "<hex> *FILE"; this is the hex part.
inline QString opensslFileDigest(const QString& name, const QString& path) {
    const OpenSslRun run =
        runOpenSsl({QStringLiteral("dgst"), QLatin1Char('-') + name, QStringLiteral("-r"), path});
    if (run.exitCode != 0)
        return QString();
    return QString::fromLatin1(run.out).section(QLatin1Char(' '), 0, 0).trimmed();
}

// "openssl enc -<cipher> [-d] -K key -iv iv -in FILE"; a non-zero exit code when openssl
// rejects the key or the input.
inline OpenSslRun opensslCipher(const QString& cipher, bool decrypt, const QByteArray& keyHex,
                                const QByteArray& ivHex, const QString& inputPath) {
    QStringList args{QStringLiteral("enc"), QLatin1Char('-') + cipher};
    if (decrypt)
        args << QStringLiteral("-d");
    args << QStringLiteral("-K") << QString::fromLatin1(keyHex) << QStringLiteral("-iv")
         << QString::fromLatin1(ivHex) << QStringLiteral("-in") << inputPath;
    return runOpenSsl(args);
}

} // namespace sv::test

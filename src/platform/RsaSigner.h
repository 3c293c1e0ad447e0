#pragma once

// RSASSA-PKCS1-v1_5 signatures with SHA-256 (JSON Web Tokens' RS256) on OpenSSL, from a PEM
// private key (PKCS#8 "BEGIN PRIVATE KEY" or PKCS#1 "BEGIN RSA PRIVATE KEY", unencrypted).

#include "platform/Error.h"

#include <QByteArray>

namespace sv::crypto {

Result<QByteArray> rsaSha256Sign(const QByteArray& pemPrivateKey, const QByteArray& data);
// True when `signature` is a valid RS256 signature of `data` under the PEM public key (or the
// public half of a PEM private key).
bool rsaSha256Verify(const QByteArray& pemKey, const QByteArray& data, const QByteArray& signature);

} // namespace sv::crypto

#include "links/SKVRequestSigner.h"

#include "platform/Crypto.h"

namespace sv {

SKVRequestSigner::SKVRequestSigner(const QString& secret)
    : m_hmacKey(secret.toUtf8()) {}

QString SKVRequestSigner::signatureFor(const QByteArray& data) const {
    return QString::fromLatin1(
        crypto::hmac(crypto::DigestAlgorithm::Sha256, m_hmacKey, data).toHex());
}

HttpRequest SKVRequestSigner::signedRequestWithUrl(const QString& url,
                                                   const QByteArray& contentType,
                                                   const QByteArray& body) const {
    HttpRequest request("POST", url);
    request.headers.set("Content-Type", contentType);
    request.headers.set(headerName(), signatureFor(body).toLatin1());
    request.body = HttpBody::fromData(body);
    return request;
}

} // namespace sv

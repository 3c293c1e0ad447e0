#pragma once

// Lets the maker's AI file-name service tell that a request comes from this application: an
// HMAC-SHA256 of the body bytes exactly as sent, under a secret shared with the service, in
// lower-case hexadecimal in the "X-Skyvessel-Signature" header. Stateless; any thread.

#include "platform/HttpRequest.h"

#include <QByteArray>
#include <QString>

namespace sv {

class SKVRequestSigner {
public:
    explicit SKVRequestSigner(const QString& secret);

    QByteArray headerName() const { return "X-Skyvessel-Signature"; }
    // 64 lower-case hexadecimal digits.
    QString signatureFor(const QByteArray& data) const;
    // A POST of the body with its content type and signature header.
    HttpRequest signedRequestWithUrl(const QString& url, const QByteArray& contentType,
                                     const QByteArray& body) const;

private:
    QByteArray m_hmacKey;
};

} // namespace sv

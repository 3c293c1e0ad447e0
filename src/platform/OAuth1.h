#pragma once

// OAuth 1.0a request signing (RFC 5849) with HMAC-SHA1.
//
// The signature covers the request method, the base address (scheme and host in lower case,
// the default port left out, no query or fragment) and every request parameter: the query's
// items, the items of a form-encoded body (or the fields of a multipart body that the service
// says are signed) and the protocol parameters "oauth_*" except the signature itself. Names
// and values are percent-encoded with the unreserved set of RFC 3986, sorted by name then value,
// and joined with "=" and "&". The key is the encoded consumer secret, "&", the encoded token
// secret (empty before a token exists).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sv::oauth1 {

using Parameters = QList<QPair<QString, QString>>;

struct Credentials {
    QString consumerKey;
    QString consumerSecret;
    QString token;       // empty: no oauth_token parameter
    QString tokenSecret; // empty before a token exists
};

// The protocol parameters of one request besides those built from the credentials.
struct RequestOptions {
    QString nonce;                           // empty: 32 random letters and digits
    QString timestamp;                       // empty: the current time in seconds since 1970
    QString version = QStringLiteral("1.0"); // empty: no oauth_version parameter
    Parameters extra;                        // oauth_callback, oauth_verifier…
};

struct Signed {
    Parameters oauthParameters; // the protocol parameters, oauth_signature last
    QString baseString;
    QString signature; // base64
    // "OAuth k=\"v\", …" with percent-encoded values (the signature included).
    QByteArray authorizationHeader() const;
};

// RFC 3986 percent-encoding of the UTF-8 bytes: everything but ALPHA, DIGIT, "-", ".", "_", "~".
QString percentEncode(const QString& text);
// The items of a query or form body ("a=b&c"), "+" read as a space, percent escapes decoded.
Parameters decodeForm(const QString& encoded);
// "http://EXAMPLE.com:80/r?x" → "http://example.com/r".
QString baseStringUri(const QString& url);
// The encoded parameters sorted and joined ("a=1&b=2").
QString normalizedParameters(const Parameters& parameters);
// METHOD&enc(base uri)&enc(normalized parameters); `url`'s own query items are included.
QString signatureBaseString(const QByteArray& method, const QString& url,
                            const Parameters& parameters);
// base64(HMAC-SHA1(enc(consumer secret)&enc(token secret), base string)).
QString signature(const QString& baseString, const QString& consumerSecret,
                  const QString& tokenSecret);

// Signs a request: `url` with its query, `bodyParameters` the signed items of its body.
Signed sign(const QByteArray& method, const QString& url, const Parameters& bodyParameters,
            const Credentials& credentials, const RequestOptions& options = {});

// The items joined as a form body or query ("a=1&b=2"), encoded as above, in the given order.
QString encodeForm(const Parameters& parameters);

} // namespace sv::oauth1

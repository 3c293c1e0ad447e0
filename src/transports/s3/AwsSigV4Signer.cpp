#include "transports/s3/AwsSigV4Signer.h"

#include "transports/s3/RequestUrl.h"
#include "transports/s3/S3Encoding.h"
#include "transports/s3/S3Errors.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace sv {

namespace {

const QByteArray kPresignNames[] = {
    "X-Amz-Algorithm",     "X-Amz-Credential",     "X-Amz-Date",     "X-Amz-Expires",
    "X-Amz-SignedHeaders", "X-Amz-Security-Token", "X-Amz-Signature"};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

QByteArray hmacHex(const QByteArray& key, const QByteArray& data) {
    return S3Encoding::hmacSHA256(data, key).toHex();
}

// Splits "a=1&b" into (name, value) pairs, decoded; a piece without "=" has an empty value.
QList<std::pair<QByteArray, QByteArray>> queryPairs(const QByteArray& rawQuery) {
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const QByteArray& piece : rawQuery.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf('=');
        const QByteArray name = eq < 0 ? piece : piece.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : piece.mid(eq + 1);
        pairs.append({S3Encoding::percentDecode(name), S3Encoding::percentDecode(value)});
    }
    return pairs;
}

bool isPresignName(const QByteArray& name) {
    for (const QByteArray& n : kPresignNames)
        if (name == n)
            return true;
    return false;
}

} // namespace

struct AwsSigV4Signer::Prepared {
    RequestUrl url;
    QByteArray wirePath;
    QByteArray canonicalPath;
    QByteArray timestamp;
    QByteArray date;
    QByteArray scope;
    QByteArray payloadHash;
    S3Request request; // headers validated, unfolded, Authorization removed, Host set
};

AwsSigV4Signer::AwsSigV4Signer(AwsCredentials credentials, QString region, QString service,
                               SigV4Options options)
    : m_credentials(std::move(credentials))
    , m_region(std::move(region))
    , m_service(std::move(service))
    , m_options(options) {}

QByteArray AwsSigV4Signer::timestamp(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray AwsSigV4Signer::credentialScope(const QByteArray& date) const {
    return date + '/' + m_region.toUtf8() + '/' + m_service.toUtf8() + "/aws4_request";
}

QByteArray AwsSigV4Signer::encodedPath(const QByteArray& rawPath) {
    if (rawPath.isEmpty())
        return "/";
    return S3Encoding::percentEncode(S3Encoding::percentDecode(rawPath), true);
}

QByteArray AwsSigV4Signer::normalizedPath(const QByteArray& encodedPath) {
    // RFC 3986 dot-segment removal, with empty segments dropped as well.
    QList<QByteArray> kept;
    QByteArray last;
    for (const QByteArray& segment : encodedPath.split('/')) {
        if (segment.isEmpty())
            continue;
        last = segment;
        if (segment == ".")
            continue;
        if (segment == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    const bool trailingSlash = encodedPath.endsWith('/') || last == "." || last == "..";
    QByteArray out = '/' + kept.join('/');
    if (trailingSlash && !kept.isEmpty())
        out += '/';
    return out;
}

QByteArray AwsSigV4Signer::canonicalQuery(const QByteArray& rawQuery) {
    QList<std::pair<QByteArray, QByteArray>> encoded;
    for (const auto& [name, value] : queryPairs(rawQuery))
        encoded.append({S3Encoding::percentEncode(name), S3Encoding::percentEncode(value)});
    std::sort(encoded.begin(), encoded.end());
    QByteArray out;
    for (const auto& [name, value] : encoded) {
        if (!out.isEmpty())
            out += '&';
        out += name + '=' + value;
    }
    return out;
}

QByteArray AwsSigV4Signer::canonicalHeaderValue(const QByteArray& value) {
    QByteArray out;
    out.reserve(value.size());
    bool pendingBlank = false;
    for (char c : value) {
        if (isBlank(c)) {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank)
            out += ' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

AwsSigV4Signer::CanonicalHeaders AwsSigV4Signer::canonicalHeaders(const S3Headers& headers) {
    QMap<QByteArray, QList<QByteArray>> byName; // sorted by bytes
    for (const S3Header& h : headers)
        byName[h.name.toLower()].append(canonicalHeaderValue(h.value));
    CanonicalHeaders out;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        out.block += it.key() + ':' + it.value().join(',') + '\n';
        if (!out.signedHeaders.isEmpty())
            out.signedHeaders += ';';
        out.signedHeaders += it.key();
    }
    return out;
}

QByteArray AwsSigV4Signer::canonicalRequest(const QByteArray& method,
                                            const QByteArray& canonicalPath,
                                            const QByteArray& canonicalQuery,
                                            const CanonicalHeaders& headers,
                                            const QByteArray& payloadHash) {
    return method + '\n' + canonicalPath + '\n' + canonicalQuery + '\n' + headers.block + '\n' +
           headers.signedHeaders + '\n' + payloadHash;
}

QByteArray AwsSigV4Signer::stringToSign(const QByteArray& timestamp, const QByteArray& scope,
                                        const QByteArray& canonicalRequest) {
    return kAlgorithm + '\n' + timestamp + '\n' + scope + '\n' +
           S3Encoding::sha256Hex(canonicalRequest);
}

QByteArray AwsSigV4Signer::signingKey(const QString& secret, const QByteArray& date,
                                      const QString& region, const QString& service) {
    const QByteArray kDate = S3Encoding::hmacSHA256(date, "AWS4" + secret.toUtf8());
    const QByteArray kRegion = S3Encoding::hmacSHA256(region.toUtf8(), kDate);
    const QByteArray kService = S3Encoding::hmacSHA256(service.toUtf8(), kRegion);
    return S3Encoding::hmacSHA256("aws4_request", kService);
}

Status AwsSigV4Signer::validateHeaders(const S3Headers& headers) {
    for (const S3Header& h : headers) {
        const Error invalid = makeError(s3::kErrorDomain, s3::kInvalidHeader,
                                        s3::kInvalidHeaderMessage.arg(QString::fromUtf8(h.name)));
        if (h.name.isEmpty() || !std::all_of(h.name.begin(), h.name.end(), isTokenChar))
            return invalid;
        for (qsizetype i = 0; i < h.value.size(); ++i) {
            const auto c = static_cast<unsigned char>(h.value[i]);
            if (c == '\r' && i + 1 < h.value.size() && h.value[i + 1] == '\n')
                continue; // judged with its line feed
            if (c == '\r' || c == '\n') {
                const bool folded = c == '\n' && i + 1 < h.value.size() &&
                                    (h.value[i + 1] == ' ' || h.value[i + 1] == '\t');
                if (!folded)
                    return invalid;
                continue;
            }
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return invalid;
        }
    }
    return {};
}

QByteArray AwsSigV4Signer::unfold(const QByteArray& value) {
    if (!value.contains('\n'))
        return value;
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            while (i + 1 < value.size() && isBlank(value[i + 1]))
                ++i;
            out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

Result<AwsSigV4Signer::Prepared> AwsSigV4Signer::prepare(const S3Request& request,
                                                         const QDateTime& at) const {
    if (!at.isValid())
        return makeError(s3::kErrorDomain, s3::kInvalidTime, s3::kInvalidTimeMessage);
    auto url = RequestUrl::parse(request.url);
    if (!url)
        return url.error();
    if (Status valid = validateHeaders(request.headers); !valid)
        return valid.error();
    if (request.method.isEmpty() ||
        !std::all_of(request.method.begin(), request.method.end(), isTokenChar))
        return makeError(s3::kErrorDomain, s3::kInvalidHeader,
                         s3::kInvalidHeaderMessage.arg(QString::fromUtf8(request.method)));

    Prepared p{*url, {}, {}, {}, {}, {}, {}, request};
    p.wirePath = encodedPath(url->rawPath());
    p.canonicalPath = m_options.normalizePath ? normalizedPath(p.wirePath) : p.wirePath;
    p.timestamp = timestamp(at);
    p.date = p.timestamp.left(8);
    p.scope = credentialScope(p.date);
    p.payloadHash =
        request.payloadHash.isEmpty() ? S3Encoding::sha256Hex(request.body) : request.payloadHash;
    for (S3Header& h : p.request.headers)
        h.value = unfold(h.value);
    p.request.removeHeader("Authorization");
    if (p.request.hasHeader("Host"))
        p.request.setHeader("Host", url->hostHeader());
    else
        p.request.headers.prepend(S3Header{"Host", url->hostHeader()});
    return p;
}

Result<SignedRequest> AwsSigV4Signer::sign(const S3Request& request, const QDateTime& at) const {
    auto prepared = prepare(request, at);
    if (!prepared)
        return prepared.error();
    Prepared& p = prepared.value();
    S3Request& out = p.request;
    const QByteArray token = m_credentials.sessionToken.toUtf8();

    out.setHeader("x-amz-date", p.timestamp);
    if (m_options.addContentSha256Header)
        out.setHeader("x-amz-content-sha256", p.payloadHash);
    // A token header the caller set stays (and is signed) unless these credentials bring one.
    if (!token.isEmpty()) {
        out.removeHeader("x-amz-security-token");
        if (m_options.signSessionToken)
            out.setHeader("x-amz-security-token", token);
    }

    const QByteArray query = canonicalQuery(p.url.rawQuery());
    const CanonicalHeaders headers = canonicalHeaders(out.headers);
    SignedRequest signedRequest;
    signedRequest.canonicalRequest =
        canonicalRequest(out.method, p.canonicalPath, query, headers, p.payloadHash);
    signedRequest.stringToSign = stringToSign(p.timestamp, p.scope, signedRequest.canonicalRequest);
    const QByteArray key = signingKey(m_credentials.secretAccessKey, p.date, m_region, m_service);
    signedRequest.signature = hmacHex(key, signedRequest.stringToSign);
    signedRequest.authorization = kAlgorithm + " Credential=" + m_credentials.accessKeyId.toUtf8() +
                                  '/' + p.scope + ", SignedHeaders=" + headers.signedHeaders +
                                  ", Signature=" + signedRequest.signature;
    if (!token.isEmpty() && !m_options.signSessionToken)
        out.setHeader("x-amz-security-token", token);
    out.setHeader("Authorization", signedRequest.authorization);
    out.url = p.url.withPathAndQuery(p.wirePath, query);
    signedRequest.request = std::move(out);
    return signedRequest;
}

Result<SignedRequest> AwsSigV4Signer::presign(const S3Request& request, const QDateTime& at,
                                              qint64 expiresSeconds) const {
    if (expiresSeconds < 1 || expiresSeconds > kMaximumExpiry)
        return makeError(s3::kErrorDomain, s3::kInvalidExpiry, s3::kInvalidExpiryMessage);
    auto prepared = prepare(request, at);
    if (!prepared)
        return prepared.error();
    Prepared& p = prepared.value();
    S3Request& out = p.request;
    const QByteArray token = m_credentials.sessionToken.toUtf8();
    const CanonicalHeaders headers = canonicalHeaders(out.headers);

    // The caller's own parameters stay; earlier presign parameters are replaced.
    QByteArray query;
    for (const auto& [name, value] : queryPairs(p.url.rawQuery())) {
        if (isPresignName(name))
            continue;
        query += S3Encoding::percentEncode(name) + '=' + S3Encoding::percentEncode(value) + '&';
    }
    auto param = [](const QByteArray& name, const QByteArray& value) {
        return name + '=' + S3Encoding::percentEncode(value);
    };
    query += param("X-Amz-Algorithm", kAlgorithm) + '&' +
             param("X-Amz-Credential", m_credentials.accessKeyId.toUtf8() + '/' + p.scope) + '&' +
             param("X-Amz-Date", p.timestamp) + '&' +
             param("X-Amz-Expires", QByteArray::number(expiresSeconds)) + '&' +
             param("X-Amz-SignedHeaders", headers.signedHeaders);
    if (!token.isEmpty() && m_options.signSessionToken)
        query += '&' + param("X-Amz-Security-Token", token);
    const QByteArray canonical = canonicalQuery(query);

    SignedRequest signedRequest;
    signedRequest.canonicalRequest =
        canonicalRequest(out.method, p.canonicalPath, canonical, headers, p.payloadHash);
    signedRequest.stringToSign = stringToSign(p.timestamp, p.scope, signedRequest.canonicalRequest);
    const QByteArray key = signingKey(m_credentials.secretAccessKey, p.date, m_region, m_service);
    signedRequest.signature = hmacHex(key, signedRequest.stringToSign);

    QByteArray wireQuery = canonical;
    if (!token.isEmpty() && !m_options.signSessionToken)
        wireQuery += '&' + param("X-Amz-Security-Token", token);
    wireQuery += "&X-Amz-Signature=" + signedRequest.signature;
    out.url = p.url.withPathAndQuery(p.wirePath, wireQuery);
    signedRequest.request = std::move(out);
    return signedRequest;
}

} // namespace sv

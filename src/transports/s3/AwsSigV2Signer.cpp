#include "transports/s3/AwsSigV2Signer.h"

#include "platform/Crypto.h"
#include "transports/s3/RequestUrl.h"
#include "transports/s3/S3Encoding.h"
#include "transports/s3/S3Errors.h"

#include <QLocale>
#include <QMap>
#include <QTimeZone>
#include <algorithm>
#include <optional>
#include <utility>

namespace sv {

namespace {

// The query parameters that name a sub-resource and so take part in the signature.
const QByteArray kSubResources[] = {"acl",
                                    "cors",
                                    "delete",
                                    "lifecycle",
                                    "location",
                                    "logging",
                                    "notification",
                                    "partNumber",
                                    "policy",
                                    "requestPayment",
                                    "response-cache-control",
                                    "response-content-disposition",
                                    "response-content-encoding",
                                    "response-content-language",
                                    "response-content-type",
                                    "response-expires",
                                    "restore",
                                    "tagging",
                                    "torrent",
                                    "uploadId",
                                    "uploads",
                                    "versionId",
                                    "versioning",
                                    "versions",
                                    "website"};

bool isSubResource(const QByteArray& name) {
    return std::find(std::begin(kSubResources), std::end(kSubResources), name) !=
           std::end(kSubResources);
}

// The query in a form that can be sent: every name and value encoded, order and bare names kept.
QByteArray wireQuery(const QByteArray& rawQuery) {
    QByteArray out;
    for (const QByteArray& piece : rawQuery.split('&')) {
        if (piece.isEmpty())
            continue;
        if (!out.isEmpty())
            out += '&';
        const qsizetype eq = piece.indexOf('=');
        out +=
            S3Encoding::percentEncode(S3Encoding::percentDecode(eq < 0 ? piece : piece.left(eq)));
        if (eq >= 0)
            out += '=' + S3Encoding::percentEncode(S3Encoding::percentDecode(piece.mid(eq + 1)));
    }
    return out;
}

QByteArray trimmedValue(const QByteArray& value) {
    return AwsSigV4Signer::unfold(value).trimmed();
}

} // namespace

AwsSigV2Signer::AwsSigV2Signer(QString accessKey, QString secret)
    : m_accessKey(std::move(accessKey))
    , m_secret(std::move(secret)) {}

QByteArray AwsSigV2Signer::httpDate(const QDateTime& at) {
    const QDateTime utc = at.toTimeZone(QTimeZone::utc());
    return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
           " GMT";
}

QByteArray AwsSigV2Signer::canonicalAmzHeaders(const S3Headers& headers) {
    QMap<QByteArray, QList<QByteArray>> byName;
    for (const S3Header& h : headers) {
        const QByteArray name = h.name.toLower();
        if (name.startsWith("x-amz-"))
            byName[name].append(trimmedValue(h.value));
    }
    QByteArray out;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        out += it.key() + ':' + it.value().join(',') + '\n';
    return out;
}

QByteArray AwsSigV2Signer::canonicalResource(const QByteArray& encodedPath,
                                             const QByteArray& rawQuery,
                                             const QString& virtualHostBucket) {
    QByteArray resource = encodedPath.isEmpty() ? QByteArray("/") : encodedPath;
    if (!virtualHostBucket.isEmpty())
        resource.prepend('/' + virtualHostBucket.toUtf8());
    // Sub-resource values are signed decoded; a bare name ("uploads") signs without "=".
    QList<std::pair<QByteArray, std::optional<QByteArray>>> subResources;
    for (const QByteArray& piece : rawQuery.split('&')) {
        const qsizetype eq = piece.indexOf('=');
        const QByteArray name = S3Encoding::percentDecode(eq < 0 ? piece : piece.left(eq));
        if (!isSubResource(name))
            continue;
        std::optional<QByteArray> value;
        if (eq >= 0)
            value = S3Encoding::percentDecode(piece.mid(eq + 1));
        subResources.append({name, value});
    }
    std::stable_sort(subResources.begin(), subResources.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < subResources.size(); ++i) {
        resource += i == 0 ? '?' : '&';
        resource += subResources[i].first;
        if (subResources[i].second)
            resource += '=' + *subResources[i].second;
    }
    return resource;
}

QByteArray AwsSigV2Signer::stringToSign(const QByteArray& method, const QByteArray& contentMd5,
                                        const QByteArray& contentType, const QByteArray& date,
                                        const QByteArray& amzHeaders, const QByteArray& resource) {
    return method + '\n' + contentMd5 + '\n' + contentType + '\n' + date + '\n' + amzHeaders +
           resource;
}

std::optional<QByteArray> AwsSigV2Signer::signature(const QString& secret,
                                                    const QByteArray& stringToSign) {
    for (QChar c : secret)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    return crypto::hmac(crypto::DigestAlgorithm::Sha1, secret.toLatin1(), stringToSign).toBase64();
}

Result<SignedRequest> AwsSigV2Signer::sign(const S3Request& request, const QByteArray& date,
                                           const QString& virtualHostBucket) const {
    auto url = RequestUrl::parse(request.url);
    if (!url)
        return url.error();
    if (Status valid = AwsSigV4Signer::validateHeaders(request.headers); !valid)
        return valid.error();

    S3Request out = request;
    for (S3Header& h : out.headers)
        h.value = AwsSigV4Signer::unfold(h.value);
    out.removeHeader("Authorization");
    if (out.hasHeader("Host"))
        out.setHeader("Host", url->hostHeader());
    else
        out.headers.prepend(S3Header{"Host", url->hostHeader()});
    const bool amzDate = out.hasHeader("x-amz-date");
    if (!amzDate)
        out.setHeader("Date", date);

    const QByteArray path = AwsSigV4Signer::encodedPath(url->rawPath());
    SignedRequest signedRequest;
    signedRequest.stringToSign =
        stringToSign(out.method, trimmedValue(out.header("Content-MD5").value_or(QByteArray())),
                     trimmedValue(out.header("Content-Type").value_or(QByteArray())),
                     amzDate ? QByteArray() : date, canonicalAmzHeaders(out.headers),
                     canonicalResource(path, url->rawQuery(), virtualHostBucket));
    const auto signature = AwsSigV2Signer::signature(m_secret, signedRequest.stringToSign);
    if (!signature)
        return makeError(s3::kErrorDomain, s3::kUnsupportedSecret, s3::kUnsupportedSecretMessage);
    signedRequest.signature = *signature;
    signedRequest.authorization = "AWS " + m_accessKey.toUtf8() + ':' + *signature;
    out.setHeader("Authorization", signedRequest.authorization);
    out.url = url->withPathAndQuery(path, wireQuery(url->rawQuery()));
    signedRequest.request = std::move(out);
    return signedRequest;
}

} // namespace sv

#include "platform/OAuth1.h"

#include "platform/Crypto.h"

#include <QDateTime>
#include <QUrl>
#include <algorithm>

namespace sv::oauth1 {

namespace {

QString randomNonce() {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString nonce;
    for (int i = 0; i < 32; ++i) {
        const auto n = crypto::randomUniform(sizeof(kAlphabet) - 1);
        nonce += QLatin1Char(kAlphabet[n ? *n : 0]);
    }
    return nonce;
}

QString formDecode(QString text) {
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

QString percentEncode(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), QByteArray()));
}

Parameters decodeForm(const QString& encoded) {
    Parameters out;
    if (encoded.isEmpty())
        return out;
    for (const QString& piece : encoded.split(QLatin1Char('&'))) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0)
            out.append({formDecode(piece), QString()});
        else
            out.append({formDecode(piece.left(eq)), formDecode(piece.mid(eq + 1))});
    }
    return out;
}

QString baseStringUri(const QString& url) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    QString authority = u.host(QUrl::FullyEncoded).toLower();
    const int port = u.port();
    const bool defaultPort = port < 0 || (scheme == QLatin1String("http") && port == 80) ||
                             (scheme == QLatin1String("https") && port == 443);
    if (!defaultPort)
        authority += QLatin1Char(':') + QString::number(port);
    QString path = u.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    return scheme + QStringLiteral("://") + authority + path;
}

QString normalizedParameters(const Parameters& parameters) {
    Parameters encoded;
    encoded.reserve(parameters.size());
    for (const auto& [name, value] : parameters)
        encoded.append({percentEncode(name), percentEncode(value)});
    // Byte order of the encoded text, names first, then values.
    std::sort(encoded.begin(), encoded.end(), [](const auto& a, const auto& b) {
        const int byName = a.first.compare(b.first, Qt::CaseSensitive);
        if (byName != 0)
            return byName < 0;
        return a.second.compare(b.second, Qt::CaseSensitive) < 0;
    });
    QStringList joined;
    for (const auto& [name, value] : encoded)
        joined << name + QLatin1Char('=') + value;
    return joined.join(QLatin1Char('&'));
}

QString signatureBaseString(const QByteArray& method, const QString& url,
                            const Parameters& parameters) {
    // The query as written: QUrl would normalise its escapes.
    QString query;
    if (const qsizetype mark = url.indexOf(QLatin1Char('?')); mark >= 0) {
        query = url.mid(mark + 1);
        if (const qsizetype hash = query.indexOf(QLatin1Char('#')); hash >= 0)
            query.truncate(hash);
    }
    Parameters all = decodeForm(query);
    all += parameters;
    return QString::fromLatin1(method.toUpper()) + QLatin1Char('&') +
           percentEncode(baseStringUri(url)) + QLatin1Char('&') +
           percentEncode(normalizedParameters(all));
}

QString signature(const QString& baseString, const QString& consumerSecret,
                  const QString& tokenSecret) {
    const QByteArray key =
        (percentEncode(consumerSecret) + QLatin1Char('&') + percentEncode(tokenSecret)).toUtf8();
    return QString::fromLatin1(
        crypto::hmac(crypto::DigestAlgorithm::Sha1, key, baseString.toUtf8()).toBase64());
}

Signed sign(const QByteArray& method, const QString& url, const Parameters& bodyParameters,
            const Credentials& credentials, const RequestOptions& options) {
    Signed s;
    Parameters& p = s.oauthParameters;
    p.append({QStringLiteral("oauth_consumer_key"), credentials.consumerKey});
    p.append(
        {QStringLiteral("oauth_nonce"), options.nonce.isEmpty() ? randomNonce() : options.nonce});
    p.append({QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")});
    p.append({QStringLiteral("oauth_timestamp"),
              options.timestamp.isEmpty() ? QString::number(QDateTime::currentSecsSinceEpoch())
                                          : options.timestamp});
    if (!credentials.token.isEmpty())
        p.append({QStringLiteral("oauth_token"), credentials.token});
    if (!options.version.isEmpty())
        p.append({QStringLiteral("oauth_version"), options.version});
    p += options.extra;
    s.baseString = signatureBaseString(method, url, bodyParameters + p);
    s.signature = signature(s.baseString, credentials.consumerSecret, credentials.tokenSecret);
    p.append({QStringLiteral("oauth_signature"), s.signature});
    return s;
}

QByteArray Signed::authorizationHeader() const {
    QStringList pieces;
    for (const auto& [name, value] : oauthParameters)
        pieces << percentEncode(name) + QStringLiteral("=\"") + percentEncode(value) +
                      QLatin1Char('"');
    return "OAuth " + pieces.join(QStringLiteral(", ")).toLatin1();
}

QString encodeForm(const Parameters& parameters) {
    QStringList pieces;
    for (const auto& [name, value] : parameters)
        pieces << percentEncode(name) + QLatin1Char('=') + percentEncode(value);
    return pieces.join(QLatin1Char('&'));
}

} // namespace sv::oauth1

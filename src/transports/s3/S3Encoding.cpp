#include "transports/s3/S3Encoding.h"

#include "platform/Crypto.h"

#include <QStringList>

namespace sv {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

const QByteArray& S3Encoding::s3UnreservedCharacterSet() {
    static const QByteArray set = [] {
        QByteArray s;
        for (char c = 'A'; c <= 'Z'; ++c)
            s.append(c);
        for (char c = 'a'; c <= 'z'; ++c)
            s.append(c);
        for (char c = '0'; c <= '9'; ++c)
            s.append(c);
        s.append("-._~");
        return s;
    }();
    return set;
}

bool S3Encoding::isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

QByteArray S3Encoding::percentEncode(const QByteArray& bytes, bool keepSlash) {
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || (keepSlash && c == '/')) {
            out.append(ch);
        } else {
            out.append('%');
            out.append(digits[c >> 4]);
            out.append(digits[c & 0x0F]);
        }
    }
    return out;
}

QString S3Encoding::s3PercentEncode(const QString& text) {
    return QString::fromLatin1(percentEncode(text.toUtf8()));
}

QByteArray S3Encoding::percentDecode(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

QString S3Encoding::s3EncodePathSegments(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("/");
    const QString rooted = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    QStringList segments = rooted.split(QLatin1Char('/'));
    for (QString& segment : segments)
        if (!segment.isEmpty())
            segment = s3PercentEncode(segment);
    const QString joined = segments.join(QLatin1Char('/'));
    return joined.startsWith(QLatin1Char('/')) ? joined : QLatin1Char('/') + joined;
}

QString S3Encoding::hexStringFromData(const QByteArray& data) {
    return QString::fromLatin1(data.toHex());
}

QByteArray S3Encoding::hmacSHA256(const QByteArray& data, const QByteArray& key) {
    return crypto::hmac(crypto::DigestAlgorithm::Sha256, key, data);
}

QByteArray S3Encoding::sha256Hex(const QByteArray& data) {
    return crypto::digest(crypto::DigestAlgorithm::Sha256, data).toHex();
}

} // namespace sv

#pragma once

// Percent-encoding and small byte helpers shared by the S3 signers and the presigned-link
// builder. The encoding is the one Signature Version 4 prescribes: the RFC 3986 unreserved
// characters stay, every other byte of the UTF-8 form becomes "%" and two upper-case hex digits.

#include <QByteArray>
#include <QString>

namespace sv {

class S3Encoding {
public:
    // "A"-"Z", "a"-"z", "0"-"9" and "-._~", built once and shared.
    static const QByteArray& s3UnreservedCharacterSet();
    static bool isUnreserved(unsigned char c);

    // The UTF-8 bytes of `text` encoded as above ("/" becomes "%2F", a space "%20").
    static QString s3PercentEncode(const QString& text);
    // The same over raw bytes; with `keepSlash` a "/" is written as it is (path encoding).
    static QByteArray percentEncode(const QByteArray& bytes, bool keepSlash = false);
    // Replaces every valid "%XX" escape by its byte; a "%" without two hex digits stays, and
    // "+" stays "+" (RFC 3986 has no form encoding).
    static QByteArray percentDecode(const QByteArray& text);

    // `path` with every segment encoded, always starting with "/"; empty segments stay empty
    // so "//" survives. The empty path gives "/".
    static QString s3EncodePathSegments(const QString& path);

    // Lower-case hexadecimal, two digits per byte.
    static QString hexStringFromData(const QByteArray& data);
    static QByteArray hmacSHA256(const QByteArray& data, const QByteArray& key);
    static QByteArray sha256Hex(const QByteArray& data);
};

} // namespace sv

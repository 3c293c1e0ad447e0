#pragma once

// The signature of a request to the local HTTP endpoint: HMAC-SHA-512, keyed by the install's
// signing secret, over the body followed by the values of X-Skyvessel-Filename,
// X-Skyvessel-Connection and X-Skyvessel-Timestamp (a missing header stands as "(null)"),
// in standard Base64 (88 characters). The body may be fed in pieces.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

namespace sv {

namespace crypto {
class Digest;
}

inline const QByteArray kSignatureHeader = "X-Skyvessel-Signature";
inline const QByteArray kTimestampHeader = "X-Skyvessel-Timestamp";
inline const QByteArray kFilenameHeader = "X-Skyvessel-Filename";
inline const QByteArray kConnectionHeader = "X-Skyvessel-Connection";

class VXSignature {
public:
    explicit VXSignature(const QByteArray& secret);
    ~VXSignature();
    void addBody(const char* data, qsizetype length);
    // Ends the signature with the three header values (nullptr: the header is missing).
    QString finish(const QString* filename, const QString* connection, const QString* timestamp);

    // One request at once; `headers` by their names above.
    static QString signatureOf(const QByteArray& body, const QMap<QByteArray, QString>& headers,
                               const QByteArray& secret);

    // Seconds since 1 January 2001 00:00:00 UTC.
    static double referenceTimeNow();

private:
    QByteArray m_outerPad;
    std::unique_ptr<crypto::Digest> m_inner;
};

} // namespace sv

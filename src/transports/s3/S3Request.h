#pragma once

// A request on its way to an S3 store: what the signers read and what they hand back. The
// headers are an ordered list so that repeated names survive; the HTTP client sends the signed
// request's URL and headers exactly as they stand and adds none of its own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace sv {

struct S3Header {
    QByteArray name;
    QByteArray value;
    bool operator==(const S3Header&) const = default;
};

using S3Headers = QList<S3Header>;

struct S3Request {
    QByteArray method = "GET";
    QString url; // absolute http(s) URL; the path may carry raw (unescaped) characters
    S3Headers headers;
    QByteArray body;
    // Lower-case hex SHA-256 of a body that is sent from elsewhere (a file), or
    // "UNSIGNED-PAYLOAD"; empty means "digest `body`".
    QByteArray payloadHash;

    // Header access by name, compared without case.
    bool hasHeader(const QByteArray& name) const;
    // The first value of `name`, or nullopt.
    std::optional<QByteArray> header(const QByteArray& name) const;
    // Replaces the first header of that name in place (dropping later ones) or appends it.
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(const QByteArray& name);
};

} // namespace sv

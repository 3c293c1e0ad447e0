#pragma once

// Presigned GET links for S3 objects: a Signature Version 4 query-string signature (signed
// header host, unsigned payload) that lets anyone read a private object for seven days. A pure
// function of its arguments and the time.

#include <QDateTime>
#include <QString>
#include <optional>

namespace sv {

class S3PresignedUrl {
public:
    static constexpr qint64 kDefaultExpiry = 604800; // seven days, the most SigV4 allows

    // destination: object key (a query part after "?" is dropped); region: a region code or an
    // Amazon S3 endpoint host; endpoint: the store's host, with or without scheme and trailing
    // slashes. Logs and gives nullopt when the link cannot be built.
    static std::optional<QString>
    getS3PreSignedUrl(const QString& destination, const QString& s3_access_key_str,
                      const QString& s3_bucket_str, const QString& s3_region,
                      const QString& s3_secret_key_str, bool s3_ssl_bool,
                      const QString& s3_endpoint, bool s3_path_style_bool);

    // The builder, at the current time with the seven-day validity.
    static std::optional<QString>
    getS3PreSignedUrlV4(const QString& destination, const QString& s3_access_key_str,
                        const QString& s3_bucket_str, const QString& s3_region,
                        const QString& s3_secret_key_str, bool s3_ssl_bool,
                        const QString& s3_endpoint, bool s3_path_style_bool);
    // The builder at a given time and validity (1 to 604800 seconds).
    static std::optional<QString>
    getS3PreSignedUrlV4(const QString& destination, const QString& s3_access_key_str,
                        const QString& s3_bucket_str, const QString& s3_region,
                        const QString& s3_secret_key_str, bool s3_ssl_bool,
                        const QString& s3_endpoint, bool s3_path_style_bool, const QDateTime& at,
                        qint64 expiresSeconds = kDefaultExpiry);

    // The region code to sign with: an Amazon S3 host of the region table or of the usual
    // "s3-<code>", "s3.<code>" and "<code>" forms gives its code, the global host us-east-1;
    // a text without "." and ":" is a code and stays; any other host signs with us-east-1, as
    // uploads to it do.
    static QString signingRegion(const QString& region);
    // The bare host of an endpoint: blanks trimmed, scheme (any case) and trailing "/" removed;
    // empty when what remains is not a host with an optional port.
    static QString endpointHost(const QString& endpoint);
};

} // namespace sv

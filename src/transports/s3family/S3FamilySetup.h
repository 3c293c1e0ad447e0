#pragma once

// What one upload of the S3 family needs to know about its connection, worked out once from the
// connection record: the bucket and key prefix, the endpoint host and how to address and sign
// it, the object options, and the base that links start from. A pure function of the record
// (and of the clock, for placeholders in the bucket value).

#include "platform/Error.h"
#include "transports/s3family/S3FamilyType.h"
#include "upload/UploadContext.h"

#include <QDateTime>
#include <QString>

namespace sv {

class OstrelS3RequestSerializer;

struct S3FamilySetup {
    S3FamilyType type;
    QString serviceLabel; // names the service in alerts
    QString bucket;       // without the key prefix
    QString prefix;       // P: the folder part of the bucket value, empty when there is none
    QString endpointHost; // the signer's region: host, optionally ":port", no scheme
    QString regionOverride;
    bool pathStyle = false;
    bool ssl = true;
    bool v2 = false;
    bool disableMultipart = false;
    bool publicRead = true; // "x-amz-acl: public-read" on every object (off with s3_acl)
    bool reducedRedundancy = false;
    bool intelligentTiering = false;
    bool presigned = false;
    QString alias;    // the public base the user gave (empty when presigning)
    QString linkBase; // B: where links start, without a trailing "/"

    // Reads the record of a connection of the family; fails for a type outside it and for a
    // record without bucket or endpoint host.
    static Result<S3FamilySetup> resolve(const QString& uploadMethod,
                                         const ConnectionFields& fields,
                                         const QDateTime& now = QDateTime::currentDateTime());

    // Applies the endpoint, addressing, signing and storage choices to a signer, in the order
    // the connection types expect (the path style is set last, so it is the final word).
    void configure(OstrelS3RequestSerializer& signer) const;
    // The region code the signer uses for this connection (presigned links sign with it too).
    QString signingRegion() const;
    // The host (with port) of the link base: the endpoint a presigned link names.
    QString linkHost() const;
    // `text` with a scheme (any case) when it has one, else with the one SSL asks for.
    QString withScheme(const QString& text) const;

    // The host without surrounding blanks, a typed scheme (any case) and trailing "/"; `https`
    // tells whether the scheme was https.
    static QString bareHost(const QString& text, bool* https = nullptr);
    // Whether `text` starts with "http://" or "https://", whatever the case.
    static bool hasHttpScheme(const QString& text);
};

} // namespace sv

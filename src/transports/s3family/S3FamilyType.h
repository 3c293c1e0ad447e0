#pragma once

// The S3-compatible services as data: what each connection type of the family takes from the
// connection record, what it fixes, and how it lays out its links and landing pages. Adding a
// service is a row here, not code.

#include "transports/s3/S3RegionTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace sv {

struct S3FamilyType {
    // Where the endpoint host comes from.
    enum class Endpoint { S3Region, Customs3Server, Fixed };
    // How the link base is formed.
    enum class LinkBase { Endpoint, MegaPublic };
    // How the landing page addresses the file next to it.
    enum class PageLocation { Standard, Minio, Mega, Contabo, Relative };

    QString uploadMethod;
    QString serviceLabel; // empty: the connection's server value names the service
    Endpoint endpoint = Endpoint::Customs3Server;
    QString fixedHost; // Endpoint::Fixed: the default of the setting fixedHostKey
    QString fixedHostKey;
    bool globalFallback = true;    // an empty endpoint host becomes the global Amazon S3 host
    bool serverSigner = false;     // customs3, minio: signs with customs3_region when given
    bool regionFromServer = false; // scaleway: the six characters of the server from index 3
    std::optional<bool> pathStyle; // fixed, or none: the connection's s3_pathStyle
    // Deletes address the bucket this way instead, where they differ from uploads.
    std::optional<bool> deletePathStyle;
    std::optional<bool> ssl;      // fixed, or none: the connection's s3_ssl
    bool v2Switch = false;        // s3_v2 selects Signature Version 2
    bool multipartSwitch = false; // s3_multipart switches multipart uploads off
    bool pageWithHtml = false;    // the landing page is the object LP + ".html"
    LinkBase linkBase = LinkBase::Endpoint;
    PageLocation pageLocation = PageLocation::Standard;
    // The provider's endpoints that its connection page offers, in the page's order (the host
    // is what the record stores; `code` is the location the host carries). Empty: the user
    // types the endpoint.
    QList<S3Region> regions;
};

class S3FamilyTypes {
public:
    static inline const QString kMegaPublicHost = QStringLiteral("s3.g.s4.mega.io");

    S3FamilyTypes() = delete;

    // Every type of the family, in the order the upload dispatch tests them.
    static const QList<S3FamilyType>& all();
    // The row of `uploadMethod` (exact spelling), or none.
    static const S3FamilyType* find(const QString& uploadMethod);
};

} // namespace sv

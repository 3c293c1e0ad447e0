#include "transports/s3family/S3FamilyType.h"

#include "transports/ProviderHosts.h"

namespace sv {

namespace {

using T = S3FamilyType;

T row(const char* method, const char* label, T::Endpoint endpoint, std::optional<bool> pathStyle,
      std::optional<bool> ssl) {
    T t;
    t.uploadMethod = QString::fromLatin1(method);
    t.serviceLabel = QString::fromUtf8(label);
    t.endpoint = endpoint;
    t.pathStyle = pathStyle;
    t.ssl = ssl;
    return t;
}

QList<T> makeTable() {
    const auto S3Region = T::Endpoint::S3Region;
    const auto Server = T::Endpoint::Customs3Server;

    T s3 = row("s3", "Amazon S3", S3Region, std::nullopt, std::nullopt);

    T custom = row("customs3", "", Server, std::nullopt, std::nullopt);
    custom.globalFallback = false;
    custom.serverSigner = true;
    custom.v2Switch = true;
    custom.multipartSwitch = true;

    T filebase = row("filebase", "Filebase", T::Endpoint::Fixed, true, true);
    filebase.fixedHost = providerhosts::filebaseHost().defaultValue;
    filebase.fixedHostKey = providerhosts::filebaseHost().key;

    T minio = row("minio", "Minio", Server, true, std::nullopt);
    minio.globalFallback = false;
    minio.serverSigner = true;
    minio.multipartSwitch = true;
    minio.pageWithHtml = true;
    minio.pageLocation = T::PageLocation::Minio;

    T scaleway = row("scaleway", "Scaleway", Server, true, true);
    scaleway.regionFromServer = true;
    scaleway.pageLocation = T::PageLocation::Relative;

    T mega = row("mega", "MEGA", Server, false, true);
    mega.deletePathStyle = true;
    mega.pageWithHtml = true;
    mega.linkBase = T::LinkBase::MegaPublic;
    mega.pageLocation = T::PageLocation::Mega;

    T hetzner = row("hetzner", "Hetzner", Server, false, true);
    hetzner.deletePathStyle = true;

    T contabo = row("contabo", "Contabo", S3Region, true, true);
    contabo.pageLocation = T::PageLocation::Contabo;

    return {s3,
            custom,
            filebase,
            minio,
            scaleway,
            hetzner,
            mega,
            row("alibaba", "Alibaba", Server, false, true),
            row("idrivee2", "IDrive e2", Server, true, true),
            row("linode", "Linode", Server, false, true),
            row("spaces", "Spaces", S3Region, false, true),
            contabo};
}

} // namespace

const QList<S3FamilyType>& S3FamilyTypes::all() {
    static const QList<S3FamilyType> table = makeTable();
    return table;
}

const S3FamilyType* S3FamilyTypes::find(const QString& uploadMethod) {
    for (const S3FamilyType& type : all())
        if (type.uploadMethod == uploadMethod)
            return &type;
    return nullptr;
}

} // namespace sv

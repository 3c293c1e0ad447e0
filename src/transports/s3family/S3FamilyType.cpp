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

// Rows of "location code", display name; the host is made from the code by `host`.
QList<S3Region> regions(std::initializer_list<std::pair<const char*, const char*>> rows,
                        const char* host) {
    QList<S3Region> out;
    for (const auto& [code, name] : rows) {
        const QString c = QString::fromLatin1(code);
        out << S3Region{c, QString::fromUtf8(name), QString::fromLatin1(host).arg(c)};
    }
    return out;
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
    // The signing region is read back from characters 4 to 9 of these hosts.
    scaleway.regions = regions({{"fr-par", "Paris"}, {"nl-ams", "Amsterdam"}, {"pl-waw", "Warsaw"}},
                               "s3.%1.scw.cloud");

    T mega = row("mega", "MEGA", Server, false, true);
    mega.deletePathStyle = true;
    mega.pageWithHtml = true;
    mega.linkBase = T::LinkBase::MegaPublic;
    mega.pageLocation = T::PageLocation::Mega;
    mega.regions = regions({{"eu-central-1", "Amsterdam"},
                            {"eu-central-2", "Luxemburg"},
                            {"ca-central-1", "Montreal"},
                            {"ca-west-1", "Vancouver"}},
                           "s3.%1.s4.mega.io");

    T hetzner = row("hetzner", "Hetzner", Server, false, true);
    hetzner.deletePathStyle = true;
    hetzner.regions = regions({{"fsn1", "Falkenstein"}}, "%1.your-objectstorage.com");

    T contabo = row("contabo", "Contabo", S3Region, true, true);
    contabo.pageLocation = T::PageLocation::Contabo;
    contabo.regions =
        regions({{"eu2", "European Union"}, {"sin1", "Singapore"}, {"usc1", "United States"}},
                "%1.contabostorage.com");

    T linode = row("linode", "Linode", Server, false, true);
    linode.regions = regions({{"eu-central-1", "Frankfurt, Germany"},
                              {"us-southeast-1", "Atlanta, GA, USA"},
                              {"us-east-1", "Newark, NJ, USA"},
                              {"ap-south-1", "Singapore"}},
                             "%1.linodeobjects.com");

    T spaces = row("spaces", "Spaces", S3Region, false, true);
    spaces.regions = regions({{"nyc3", "New York (NYC3)"},
                              {"sfo2", "San Francisco (SFO2)"},
                              {"sfo3", "San Francisco (SFO3)"},
                              {"tor1", "Toronto (TOR1)"},
                              {"lon1", "London (LON1)"},
                              {"ams3", "Amsterdam (AMS3)"},
                              {"fra1", "Frankfurt (FRA1)"},
                              {"sgp1", "Singapore (SGP1)"},
                              {"blr1", "Bangalore (BLR1)"},
                              {"syd1", "Sydney (SYD1)"}},
                             "%1.digitaloceanspaces.com");

    return {s3,
            custom,
            filebase,
            minio,
            scaleway,
            hetzner,
            mega,
            row("alibaba", "Alibaba", Server, false, true),
            row("idrivee2", "IDrive e2", Server, true, true),
            linode,
            spaces,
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

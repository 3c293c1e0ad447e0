#include "connections/pages/WizardS3CompatibleViewController.h"

#include "connections/pages/FieldRules.h"
#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"
#include "transports/s3family/S3FamilyType.h"

namespace sv {

namespace {

enum Option : unsigned {
    Server = 1u << 0,        // typed endpoint in customs3_server
    SigningRegion = 1u << 1, // typed customs3_region
    SslBox = 1u << 2,
    V2Box = 1u << 3,
    PathBox = 1u << 4,
    AclBox = 1u << 5,
    MultipartBox = 1u << 6,
    PresignedBox = 1u << 7,
    FixedSsl = 1u << 8,        // s3_ssl always YES
    AliasAsUrl = 1u << 9,      // the alias stored with "https://" when it has no scheme
    AliasIsAccount = 1u << 10, // MEGA: the field is the account id (still s3_alias)
};

struct Member {
    const char* identifier;
    const char* uploadMethod;
    QString (*title)();
    const char* helpPath;
    unsigned options;
    const char* regionKey; // the record key of the chosen row; nullptr: no region list
    // Required fields, in the order checked.
    std::initializer_list<const char*> required;
};

const Member kMembers[] = {
    {"WizardCustomS3",
     "customs3",
     pagetexts::customS3Title,
     "s3-compatible-storage",
     Server | SigningRegion | SslBox | V2Box | PathBox | AclBox | MultipartBox | PresignedBox,
     nullptr,
     {"accessKey", "secretKey", "bucket", "server"}},
    {"WizardMinio",
     "minio",
     pagetexts::minioTitle,
     "minio",
     Server | SigningRegion | SslBox | MultipartBox,
     nullptr,
     {"accessKey", "secretKey", "bucket", "server"}},
    {"WizardAlibaba",
     "alibaba",
     pagetexts::alibabaTitle,
     "alibaba-cloud",
     Server | FixedSsl,
     nullptr,
     {"accessKey", "secretKey", "bucket", "server"}},
    {"WizardFilebase",
     "filebase",
     pagetexts::filebaseTitle,
     "filebase",
     0,
     nullptr,
     {"accessKey", "secretKey", "bucket"}},
    {"WizardIDrive",
     "idrivee2",
     pagetexts::idriveTitle,
     "idrive-e2",
     Server | FixedSsl,
     nullptr,
     {"accessKey", "secretKey", "bucket", "alias", "server"}},
    {"WizardMega",
     "mega",
     pagetexts::megaTitle,
     "mega-s4",
     FixedSsl | AliasIsAccount,
     "customs3_server",
     {"accessKey", "secretKey", "alias", "bucket"}},
    {"WizardScaleway",
     "scaleway",
     pagetexts::scalewayTitle,
     "scaleway",
     SslBox,
     "customs3_server",
     {"accessKey", "secretKey", "bucket"}},
    {"WizardHetzner",
     "hetzner",
     pagetexts::hetznerTitle,
     "hetzner",
     FixedSsl,
     "customs3_server",
     {"accessKey", "secretKey", "bucket"}},
    {"WizardLinode",
     "linode",
     pagetexts::linodeTitle,
     "linode",
     SslBox,
     "customs3_server",
     {"accessKey", "secretKey", "bucket"}},
    {"WizardContabo",
     "contabo",
     pagetexts::contaboTitle,
     "contabo",
     FixedSsl | AliasAsUrl,
     "s3_region",
     {"accessKey", "secretKey", "bucket"}},
    {"WizardSpaces",
     "spaces",
     pagetexts::spacesTitle,
     "digitalocean-spaces",
     FixedSsl | AliasAsUrl,
     "s3_region",
     {"accessKey", "secretKey", "alias", "bucket"}},
};

const Member* member(const QString& identifier) {
    for (const Member& m : kMembers)
        if (identifier == QLatin1String(m.identifier))
            return &m;
    return nullptr;
}

} // namespace

QStringList s3CompatiblePageIdentifiers() {
    QStringList ids;
    for (const Member& m : kMembers)
        ids << QString::fromLatin1(m.identifier);
    return ids;
}

PageDescriptor s3CompatiblePageDescriptor(const QString& identifier) {
    using namespace pagefields;
    const Member* m = member(identifier);
    Q_ASSERT(m);
    if (!m)
        return {};
    const unsigned o = m->options;
    const auto has = [o](unsigned option) { return (o & option) != 0; };

    PageDescriptor d;
    d.identifier = identifier;
    d.uploadMethod = QString::fromLatin1(m->uploadMethod);
    d.title = m->title();
    d.subtitle = pagetexts::s3CompatibleSubtitle();
    d.helpPath = QStringLiteral("/set-up-an-upload-connection/%1.html")
                     .arg(QString::fromLatin1(m->helpPath));
    d.placeholdersHelp = true;

    if (has(Server))
        d.fields << text(QStringLiteral("server"), pagetexts::endpoint(),
                         QStringLiteral("customs3_server"), pagetexts::endpointPlaceholder());
    if (has(SigningRegion))
        d.fields << text(QStringLiteral("region"), pagetexts::signingRegion(),
                         QStringLiteral("customs3_region"), pagetexts::signingRegionPlaceholder());
    if (m->regionKey) {
        QList<PageChoiceRow> rows;
        if (const S3FamilyType* type = S3FamilyTypes::find(d.uploadMethod))
            for (const S3Region& region : type->regions)
                rows << PageChoiceRow{region.displayName, region.host};
        d.fields << choice(QStringLiteral("region"), pagetexts::region(),
                           QString::fromLatin1(m->regionKey), rows);
    }
    d.fields << text(QStringLiteral("bucket"), pagetexts::bucket(), QStringLiteral("s3_bucket"),
                     pagetexts::bucketPlaceholder())
             << text(QStringLiteral("accessKey"), pagetexts::accessKey(),
                     QStringLiteral("s3_access_key"))
             << secret(QStringLiteral("secretKey"), pagetexts::secretKey());
    const bool aliasRequired = std::find_if(m->required.begin(), m->required.end(), [](auto r) {
                                   return QLatin1String(r) == QLatin1String("alias");
                               }) != m->required.end();
    PageField alias = text(QStringLiteral("alias"),
                           has(AliasIsAccount) ? pagetexts::accountId()
                           : aliasRequired     ? pagetexts::aliasRequired()
                                               : pagetexts::alias(),
                           QStringLiteral("s3_alias"),
                           has(AliasIsAccount) ? QString() : pagetexts::aliasPlaceholder());
    if (has(AliasAsUrl))
        alias.normalise = [](const QString& typed, const QVariantMap&, bool*) {
            return fieldrules::aliasAsUrl(typed);
        };
    d.fields << alias;
    if (has(SslBox))
        d.fields << check(QStringLiteral("ssl"), pagetexts::ssl(), QStringLiteral("s3_ssl"), true);
    if (has(V2Box))
        d.fields << check(QStringLiteral("v2"), pagetexts::signatureV2(), QStringLiteral("s3_v2"));
    if (has(PathBox))
        d.fields << check(QStringLiteral("pathStyle"), pagetexts::pathStyle(),
                          QStringLiteral("s3_pathStyle"));
    if (has(AclBox))
        d.fields << check(QStringLiteral("acl"), pagetexts::acl(), QStringLiteral("s3_acl"));
    if (has(MultipartBox))
        d.fields << check(QStringLiteral("multipart"), pagetexts::noMultipart(),
                          QStringLiteral("s3_multipart"));
    if (has(PresignedBox))
        d.fields << check(QStringLiteral("presigned"), pagetexts::presigned(),
                          QStringLiteral("s3_presigned"));
    if (has(FixedSsl))
        d.fixed << qMakePair(QStringLiteral("s3_ssl"), QVariant(true));

    for (const char* r : m->required)
        d.required << QString::fromLatin1(r);
    d.recordName = nameOf(QStringLiteral("bucket"));
    return d;
}

} // namespace sv

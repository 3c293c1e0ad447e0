#include "connections/wizard/WizardTileCatalog.h"

#include "connections/wizard/WizardTexts.h"
#include "platform/Log.h"

#include <QHash>
#include <QMap>
#include <iterator>

namespace sv::wizardtiles {

namespace {

using G = WizardTileGroup;

struct Row {
    const char* type;
    const char* tag;
    const char* title;
    G group;
};

// One row per connection type that takes new connections.
constexpr Row kRows[] = {
    {"sftp", "sftp", "SFTP", G::Servers},
    {"scp-new", "scp-new", "SCP", G::Servers},
    {"ftp", "ftp", "FTP", G::Servers},
    {"webdav", "webdav", "WebDAV", G::Servers},
    {"scp", "scp", "SCP (legacy)", G::Servers},
    {"s3", "s3", "Amazon S3", G::ObjectStorage},
    {"customs3", "customs3", "S3-compatible storage", G::ObjectStorage},
    {"filebase", "filebase", "Filebase", G::ObjectStorage},
    {"minio", "minio", "MinIO", G::ObjectStorage},
    {"scaleway", "scaleway", "Scaleway", G::ObjectStorage},
    {"hetzner", "hetzner", "Hetzner", G::ObjectStorage},
    {"mega", "mega", "MEGA S4", G::ObjectStorage},
    {"alibaba", "alibaba", "Alibaba Cloud OSS", G::ObjectStorage},
    {"idrivee2", "idrivee2", "IDrive e2", G::ObjectStorage},
    {"linode", "linode", "Linode", G::ObjectStorage},
    {"spaces", "spaces", "DigitalOcean Spaces", G::ObjectStorage},
    {"contabo", "contabo", "Contabo", G::ObjectStorage},
    {"azure", "azure", "Azure Blob Storage", G::ObjectStorage},
    {"googlecloud", "googlecloud", "Google Cloud Storage", G::ObjectStorage},
    {"b2", "b2", "Backblaze B2", G::ObjectStorage},
    {"rackspace", "rackspace", "Rackspace Cloud Files", G::ObjectStorage},
    {"bunny", "bunny", "Bunny Storage", G::ObjectStorage},
    {"dropbox", "dropbox", "Dropbox", G::CloudDrives},
    {"drive2", "drive2", "Google Drive", G::CloudDrives},
    {"onedrive", "onedrive", "OneDrive", G::CloudDrives},
    {"box", "box", "Box", G::CloudDrives},
    // On this system the iCloud Drive type keeps its files in a folder of the user's choice.
    {"icloud", "icloud", "Folder (synced or local)", G::CloudDrives},
    {"nextcloud", "nextcloud", "Nextcloud", G::CloudDrives},
    {"fastmail", "fastmail", "Fastmail Files", G::CloudDrives},
    {"pcloud", "pcloud", "pCloud", G::CloudDrives},
    {"koofr", "koofr", "Koofr", G::CloudDrives},
    {"kdrive", "kdrive", "kDrive", G::CloudDrives},
    {"zoho", "zoho", "Zoho WorkDrive", G::CloudDrives},
    {"wetransfer", "we", "WeTransfer", G::CloudDrives},
    {"imgbb", "imgbb", "ImgBB", G::ImageHosts},
    {"imgur", "imgur", "Imgur", G::ImageHosts},
    {"flickr", "flickr", "Flickr", G::ImageHosts},
    {"vgy", "vgy", "vgy.me", G::ImageHosts},
    {"lensdump", "lensdump", "Lensdump", G::ImageHosts},
    {"horizon", "horizon", "Horizon", G::ImageHosts},
    {"api", "api", "Custom HTTP API", G::OwnApi},
};

// The symbol of a group (platform/SymbolNames.h), drawn from the theme or the shipped set.
QString symbolFor(G group) {
    switch (group) {
    case G::Servers:
        return QStringLiteral("macbook");
    case G::ObjectStorage:
        return QStringLiteral("square.stack.3d.up");
    case G::CloudDrives:
        return QStringLiteral("globe");
    case G::ImageHosts:
        return QStringLiteral("photo");
    case G::OwnApi:
        return QStringLiteral("link");
    case G::Import:
        break;
    }
    return QStringLiteral("doc");
}

WizardTile tileOf(const Row& row) {
    WizardTile tile{QString::fromLatin1(row.tag), QString::fromUtf8(row.title),
                    QString::fromLatin1(row.type), row.group};
    // A folder of this machine is no remote place.
    tile.symbol =
        tile.type == QLatin1String("icloud") ? QStringLiteral("folder") : symbolFor(row.group);
    return tile;
}

} // namespace

const QList<WizardTileGroup>& groups() {
    static const QList<WizardTileGroup> order = {G::Servers,    G::ObjectStorage, G::CloudDrives,
                                                 G::ImageHosts, G::OwnApi,        G::Import};
    return order;
}

QString groupTitle(WizardTileGroup group) {
    switch (group) {
    case G::Servers:
        return wizardtexts::groupServers();
    case G::ObjectStorage:
        return wizardtexts::groupObjectStorage();
    case G::CloudDrives:
        return wizardtexts::groupCloudDrives();
    case G::ImageHosts:
        return wizardtexts::groupImageHosts();
    case G::OwnApi:
        return wizardtexts::groupOwnApi();
    case G::Import:
        break;
    }
    return wizardtexts::groupImport();
}

const QStringList& endedTypes() {
    static const QStringList ended = {QStringLiteral("drive"), QStringLiteral("svcloud")};
    return ended;
}

namespace {
int rowOf(const QString& type) {
    for (int i = 0; i < int(std::size(kRows)); ++i)
        if (type == QLatin1String(kRows[i].type))
            return i;
    return -1;
}
} // namespace

std::optional<WizardTile> forType(const QString& type) {
    const int row = rowOf(type);
    return row < 0 ? std::nullopt : std::optional<WizardTile>(tileOf(kRows[row]));
}

QList<WizardTile> forTypes(const QStringList& types) {
    QMap<int, WizardTile> byRow;
    for (const QString& type : types) {
        if (endedTypes().contains(type))
            continue;
        if (const int row = rowOf(type); row >= 0)
            byRow.insert(row, tileOf(kRows[row]));
        else
            SV_LOG_WARNING(
                QStringLiteral("The chooser has no tile for connections of type %1").arg(type));
    }
    QHash<G, QList<WizardTile>> grouped;
    for (const WizardTile& tile : byRow)
        grouped[tile.group] << tile;
    WizardTile import{QStringLiteral("import"), wizardtexts::importTile(), {}, G::Import};
    import.symbol = symbolFor(G::Import);
    grouped[G::Import] << import;
    QList<WizardTile> out;
    for (const G group : groups())
        out << grouped.value(group);
    return out;
}

} // namespace sv::wizardtiles

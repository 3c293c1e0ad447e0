#include "connections/legacy/LegacyConnectionExport.h"

#include "connections/legacy/LegacyConnectionForm.h"
#include "connections/legacy/LegacyConnectionTexts.h"
#include "platform/Keyring.h"

#include <QDateTime>
#include <QHash>

namespace sv::legacyexport {

namespace {

QString typeOf(const QString& uploadMethod) {
    return legacyform::isScpType(uploadMethod) ? QStringLiteral("scp") : uploadMethod;
}

QString typeName(const QString& m) {
    static const QHash<QString, QString> names{
        {QStringLiteral("scp-new"), QStringLiteral("SCP")},
        {QStringLiteral("sftp"), QStringLiteral("SFTP")},
        {QStringLiteral("ftp"), QStringLiteral("FTP")},
        {QStringLiteral("webdav"), QStringLiteral("WebDAV")},
        {QStringLiteral("nextcloud"), QStringLiteral("Nextcloud")},
        {QStringLiteral("fastmail"), QStringLiteral("Fastmail Files")},
        {QStringLiteral("googlecloud"), QStringLiteral("Google Cloud Storage")},
        {QStringLiteral("bunny"), QStringLiteral("Bunny Storage")},
        {QStringLiteral("drive2"), QStringLiteral("Google Drive")},
        {QStringLiteral("dropbox"), QStringLiteral("Dropbox")},
        {QStringLiteral("onedrive"), QStringLiteral("OneDrive")},
        {QStringLiteral("box"), QStringLiteral("Box")},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive")},
        {QStringLiteral("pcloud"), QStringLiteral("pCloud")},
        {QStringLiteral("koofr"), QStringLiteral("Koofr")},
        {QStringLiteral("kdrive"), QStringLiteral("kDrive")},
        {QStringLiteral("zoho"), QStringLiteral("Zoho WorkDrive")},
        {QStringLiteral("wetransfer"), QStringLiteral("WeTransfer")},
        {QStringLiteral("imgbb"), QStringLiteral("ImgBB")},
        {QStringLiteral("imgur"), QStringLiteral("Imgur")},
        {QStringLiteral("flickr"), QStringLiteral("Flickr")},
        {QStringLiteral("vgy"), QStringLiteral("vgy.me")},
        {QStringLiteral("lensdump"), QStringLiteral("Lensdump")},
        {QStringLiteral("horizon"), QStringLiteral("Horizon")},
        {QStringLiteral("api"), QStringLiteral("Custom HTTP API")},
        {QStringLiteral("filebase"), QStringLiteral("Filebase")},
        {QStringLiteral("minio"), QStringLiteral("MinIO")},
        {QStringLiteral("scaleway"), QStringLiteral("Scaleway")},
        {QStringLiteral("hetzner"), QStringLiteral("Hetzner")},
        {QStringLiteral("mega"), QStringLiteral("MEGA")},
        {QStringLiteral("alibaba"), QStringLiteral("Alibaba Cloud")},
        {QStringLiteral("idrivee2"), QStringLiteral("IDrive e2")},
        {QStringLiteral("linode"), QStringLiteral("Linode")},
        {QStringLiteral("spaces"), QStringLiteral("DigitalOcean Spaces")},
        {QStringLiteral("contabo"), QStringLiteral("Contabo")},
    };
    return names.value(m, m);
}

void copy(Dict& to, const QString& toKey, const Dict& from, const QString& fromKey) {
    if (from.contains(fromKey))
        to.insert(toKey, from.value(fromKey));
}
void copySame(Dict& to, const Dict& from, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        copy(to, QLatin1String(k), from, QLatin1String(k));
}
void copyMapped(Dict& to, const Dict& from,
                std::initializer_list<std::pair<const char*, const char*>> pairs) {
    for (const auto& [toKey, fromKey] : pairs)
        copy(to, QLatin1String(toKey), from, QLatin1String(fromKey));
}

} // namespace

std::optional<Refusal> refusal(const QString& m) {
    if (m == QLatin1String("drive"))
        return Refusal{legacytexts::driveRefusedTitle(), legacytexts::driveRefusedText()};
    if (m == QLatin1String("svcloud"))
        return Refusal{legacytexts::cloudRefusedTitle(), legacytexts::cloudRefusedText()};
    const QString type = typeOf(m);
    for (const char* t : {"scp", "s3", "azure", "customs3", "b2", "rackspace"})
        if (type == QLatin1String(t))
            return std::nullopt;
    return Refusal{legacytexts::typeRefusedTitle(typeName(m)), legacytexts::typeRefusedText()};
}

QString fileName(const Dict& record) {
    return QStringLiteral("%1.%2").arg(dict::getString(record, QStringLiteral("key")), kSuffix);
}

Dict payload(const Dict& r, Keyring& keyring) {
    const QString type = typeOf(dict::getString(r, QStringLiteral("uploadMethod")));
    const QString key = dict::getString(r, QStringLiteral("key"));
    Dict p;
    p.insert(QStringLiteral("type"), type);
    auto secret = [&](const char* field, const char* word) {
        auto value = keyring.read(kKeyringService,
                                  QStringLiteral("connection-%1-%2").arg(key, QLatin1String(word)));
        if (value && value->has_value())
            p.insert(QLatin1String(field), **value);
    };
    if (type == QLatin1String("scp")) {
        copySame(p, r, {"hostname", "username", "key", "savePath", "url"});
        secret("password", "scp");
    } else if (type == QLatin1String("s3")) {
        copySame(p, r, {"key"});
        copyMapped(p, r,
                   {{"bucket", "s3_bucket"},
                    {"accessKey", "s3_access_key"},
                    {"region", "s3_region"},
                    {"useSSL", "s3_ssl"},
                    {"customDomain", "s3_alias"}});
        p.insert(QStringLiteral("reducedRedundancy"),
                 dict::getBool(r, QStringLiteral("s3_reducedRedundancy")));
        p.insert(QStringLiteral("s3_pathStyle"), dict::getBool(r, QStringLiteral("s3_pathStyle")));
        secret("secretKey", "s3");
    } else if (type == QLatin1String("azure")) {
        copySame(p, r, {"key", "azure_storageAccount", "azure_container"});
        secret("azure_sasToken", "azure");
    } else if (type == QLatin1String("customs3")) {
        copySame(p, r, {"customs3_server", "key"});
        copyMapped(p, r,
                   {{"bucket", "s3_bucket"},
                    {"accessKey", "s3_access_key"},
                    {"region", "s3_region"},
                    {"useSSL", "s3_ssl"},
                    {"customDomain", "s3_alias"}});
        // Its path style goes with it where the record has one: the import reads it back.
        copySame(p, r, {"s3_pathStyle"});
        secret("secretKey", "s3");
    } else if (type == QLatin1String("b2")) {
        copySame(p, r, {"b2_accountId", "b2_bucketId", "b2_bucketName", "key"});
        copyMapped(p, r, {{"customDomain", "b2_alias"}});
        secret("b2_appId", "b2");
    } else if (type == QLatin1String("rackspace")) {
        copySame(p, r, {"key"});
        copyMapped(p, r,
                   {{"container", "rackspace_container"},
                    {"username", "rackspace_username"},
                    {"region", "rackspace_region"},
                    {"useSSL", "rackspace_ssl"},
                    {"customDomain", "rackspace_alias"}});
        secret("apiKey", "rackspace");
    }
    copySame(p, r, {"name"});
    p.insert(QStringLiteral("version"), qint64(kVersion));
    return p;
}

Imported fromPayload(const Dict& p, const QString& key, const QDateTime& created) {
    const QString type = dict::getString(p, QStringLiteral("type"));
    Dict r;
    QString name = dict::getString(p, QStringLiteral("name"));
    if (!p.contains(QStringLiteral("name")))
        name = legacytexts::importedDefaultName();
    r.insert(QStringLiteral("name"), name);
    r.insert(QStringLiteral("created"), created);
    r.insert(QStringLiteral("uploadMethod"), type);
    r.insert(QStringLiteral("key"), key);
    Imported out;
    if (type == QLatin1String("scp")) {
        copySame(r, p, {"hostname", "username", "savePath", "url"});
    } else if (type == QLatin1String("azure")) {
        copySame(r, p, {"azure_storageAccount", "azure_container"});
        const QString sas = dict::getString(p, QStringLiteral("azure_sasToken"));
        if (!sas.isEmpty()) {
            out.account = QStringLiteral("connection-%1-azure").arg(key);
            out.secret = sas;
        }
    } else if (type == QLatin1String("s3") || type == QLatin1String("customs3")) {
        copySame(r, p, {"customs3_server", "s3_pathStyle"});
        copyMapped(r, p,
                   {{"s3_bucket", "bucket"},
                    {"s3_access_key", "accessKey"},
                    {"s3_region", "region"},
                    {"s3_ssl", "useSSL"},
                    {"s3_reducedRedundancy", "reducedRedundancy"},
                    {"s3_alias", "customDomain"}});
    } else if (type == QLatin1String("rackspace")) {
        copyMapped(r, p,
                   {{"rackspace_container", "container"},
                    {"rackspace_username", "username"},
                    {"rackspace_region", "region"},
                    {"rackspace_ssl", "useSSL"},
                    {"rackspace_alias", "customDomain"}});
    } else if (type == QLatin1String("b2")) {
        copySame(r, p, {"b2_accountId", "b2_bucketId", "b2_bucketName"});
        copyMapped(r, p, {{"b2_alias", "customDomain"}});
    }
    if (out.account.isEmpty()) {
        for (const auto& [field, word] :
             {std::pair{"password", "scp"}, std::pair{"secretKey", "s3"},
              std::pair{"apiKey", "rackspace"}, std::pair{"b2_appId", "b2"}}) {
            const QString secret = dict::getString(p, QLatin1String(field));
            if (!secret.isEmpty()) {
                out.account = QStringLiteral("connection-%1-%2").arg(key, QLatin1String(word));
                out.secret = secret;
                break;
            }
        }
    }
    out.record = r;
    return out;
}

} // namespace sv::legacyexport

#include "connections/transfer/ConnectionExportPayload.h"

#include "connections/transfer/TransferTexts.h"
#include "platform/Keyring.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>

namespace sv::connectionexport {

namespace {

// Export name → record field.
using FieldMap = QList<QPair<QString, QString>>;

struct Row {
    FieldMap fields;
    QStringList flags;   // export names written as false when the record lacks them
    QString secretField; // the payload field of the keyring item
    QString suffix;      // the keyring account's suffix
    bool withKey = true; // the connection key travels
};

FieldMap same(std::initializer_list<const char*> names) {
    FieldMap out;
    for (const char* n : names)
        out.append({QString::fromLatin1(n), QString::fromLatin1(n)});
    return out;
}

FieldMap renamed(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    FieldMap out;
    for (const auto& [to, from] : pairs)
        out.append({QString::fromLatin1(to), QString::fromLatin1(from)});
    return out;
}

const QHash<QString, Row>& rows() {
    static const QHash<QString, Row> table = [] {
        QHash<QString, Row> t;
        const FieldMap ssh = same({"hostname", "username", "savePath", "url"});
        t.insert(QStringLiteral("scp"),
                 {ssh, {}, QStringLiteral("password"), QStringLiteral("scp")});
        t.insert(QStringLiteral("scp-new"),
                 {ssh, {}, QStringLiteral("password"), QStringLiteral("scp")});
        t.insert(QStringLiteral("sftp"),
                 {ssh, {}, QStringLiteral("password"), QStringLiteral("sftp")});
        t.insert(QStringLiteral("ftp"), {same({"ftp_server", "ftp_username", "ftp_path", "ftp_url",
                                               "ftp_tls", "ftp_passive"}),
                                         {},
                                         QStringLiteral("ftp_password"),
                                         QStringLiteral("ftp"),
                                         false});
        for (const char* type : {"webdav", "fastmail"})
            t.insert(QString::fromLatin1(type),
                     {same({"webdav_server", "webdav_username", "webdav_url"}),
                      {},
                      QStringLiteral("webdav_password"),
                      QString::fromLatin1(type),
                      false});
        t.insert(QStringLiteral("nextcloud"),
                 {same({"webdav_server", "webdav_username", "webdav_folder"}),
                  {},
                  QStringLiteral("webdav_password"),
                  QStringLiteral("nextcloud"),
                  false});
        const QString secretKey = QStringLiteral("secretKey");
        const QString s3 = QStringLiteral("s3");
        t.insert(
            QStringLiteral("s3"),
            {renamed({{"bucket", "s3_bucket"},
                      {"accessKey", "s3_access_key"},
                      {"region", "s3_region"},
                      {"useSSL", "s3_ssl"},
                      {"reducedRedundancy", "s3_reducedRedundancy"},
                      {"intelligentTiering", "s3_intelligentTiering"},
                      {"acl", "s3_acl"},
                      {"presigned", "s3_presigned"},
                      {"s3_pathStyle", "s3_pathStyle"},
                      {"customDomain", "s3_alias"}}),
             {QStringLiteral("reducedRedundancy"), QStringLiteral("intelligentTiering"),
              QStringLiteral("acl"), QStringLiteral("presigned"), QStringLiteral("s3_pathStyle")},
             secretKey,
             s3});
        t.insert(QStringLiteral("customs3"),
                 {renamed({{"customs3_server", "customs3_server"},
                           {"customs3_region", "customs3_region"},
                           {"bucket", "s3_bucket"},
                           {"accessKey", "s3_access_key"},
                           {"reducedRedundancy", "s3_reducedRedundancy"},
                           {"v2", "s3_v2"},
                           {"intelligentTiering", "s3_intelligentTiering"},
                           {"acl", "s3_acl"},
                           {"presigned", "s3_presigned"},
                           {"s3_pathStyle", "s3_pathStyle"},
                           {"useSSL", "s3_ssl"},
                           {"customDomain", "s3_alias"}}),
                  {QStringLiteral("reducedRedundancy"), QStringLiteral("v2"),
                   QStringLiteral("intelligentTiering"), QStringLiteral("acl"),
                   QStringLiteral("presigned"), QStringLiteral("s3_pathStyle")},
                  secretKey,
                  s3});
        for (const char* type :
             {"minio", "alibaba", "idrivee2", "scaleway", "hetzner", "mega", "linode"})
            t.insert(QString::fromLatin1(type), {renamed({{"customs3_server", "customs3_server"},
                                                          {"bucket", "s3_bucket"},
                                                          {"accessKey", "s3_access_key"},
                                                          {"useSSL", "s3_ssl"},
                                                          {"customDomain", "s3_alias"}}),
                                                 {},
                                                 secretKey,
                                                 s3});
        t.insert(QStringLiteral("spaces"), {renamed({{"region", "s3_region"},
                                                     {"bucket", "s3_bucket"},
                                                     {"accessKey", "s3_access_key"},
                                                     {"useSSL", "s3_ssl"},
                                                     {"customDomain", "s3_alias"}}),
                                            {},
                                            secretKey,
                                            s3});
        t.insert(QStringLiteral("contabo"), {renamed({{"region", "s3_region"},
                                                      {"bucket", "s3_bucket"},
                                                      {"accessKey", "s3_access_key"},
                                                      {"useSSL", "s3_ssl"}}),
                                             {},
                                             secretKey,
                                             s3});
        t.insert(QStringLiteral("filebase"), {renamed({{"bucket", "s3_bucket"},
                                                       {"accessKey", "s3_access_key"},
                                                       {"customDomain", "s3_alias"}}),
                                              {},
                                              secretKey,
                                              s3});
        t.insert(QStringLiteral("azure"), {same({"azure_storageAccount", "azure_container"}),
                                           {},
                                           QStringLiteral("azure_sasToken"),
                                           QStringLiteral("azure")});
        t.insert(QStringLiteral("wetransfer"),
                 {{}, {}, QStringLiteral("wetransfer_apitoken"), QStringLiteral("wetransfer")});
        t.insert(QStringLiteral("bunny"), {same({"storageZoneName", "pullZoneHost", "region"}),
                                           {},
                                           QStringLiteral("bunny_accessKey"),
                                           QStringLiteral("bunny"),
                                           false});
        for (const char* type : {"imgbb", "vgy", "horizon", "lensdump"})
            t.insert(QString::fromLatin1(type),
                     {{},
                      {},
                      QStringLiteral("apikey_") + QString::fromLatin1(type),
                      QString::fromLatin1(type)});
        t.insert(QStringLiteral("koofr"),
                 {same({"username"}), {}, QStringLiteral("apikey_koofr"), QStringLiteral("koofr")});
        t.insert(QStringLiteral("kdrive"), {same({"driveId", "folderName"}),
                                            {},
                                            QStringLiteral("apikey_kdrive"),
                                            QStringLiteral("kdrive")});
        t.insert(QStringLiteral("b2"), {renamed({{"b2_accountId", "b2_accountId"},
                                                 {"b2_bucketId", "b2_bucketId"},
                                                 {"b2_bucketName", "b2_bucketName"},
                                                 {"customDomain", "b2_alias"}}),
                                        {},
                                        QStringLiteral("b2_appId"),
                                        QStringLiteral("b2")});
        t.insert(QStringLiteral("rackspace"), {renamed({{"container", "rackspace_container"},
                                                        {"username", "rackspace_username"},
                                                        {"region", "rackspace_region"},
                                                        {"useSSL", "rackspace_ssl"},
                                                        {"customDomain", "rackspace_alias"}}),
                                               {},
                                               QStringLiteral("apiKey"),
                                               QStringLiteral("rackspace")});
        return t;
    }();
    return table;
}

QString exportedType(const Dict& record) {
    const QString method = dict::getString(record, QStringLiteral("uploadMethod"));
    return method.isEmpty() ? QStringLiteral("scp") : method;
}

// The kinds the importers read; anything else (archived data, lists) would make the whole
// file unreadable.
bool isPlainValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<ExportRefusal> refusal(const QString& uploadMethod) {
    for (const transfertexts::Refusal& r : transfertexts::refusals())
        if (r.types.contains(uploadMethod))
            return ExportRefusal{r.title, r.text};
    return std::nullopt;
}

std::optional<Dict> payload(const Dict& record, Keyring& keyring) {
    const QString type = exportedType(record);
    const QString key = dict::getString(record, QStringLiteral("key"));
    Dict out;
    out.insert(QStringLiteral("type"), type);
    if (type == QLatin1String("api")) {
        // Every field under its own name; the basic-authentication password stays behind.
        for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
            if (it.key() == QLatin1String("created") || it.key() == QLatin1String("uploadMethod"))
                continue;
            if (isPlainValue(it.value()))
                out.insert(it.key(), it.value());
            else
                SV_LOG_INFO(QStringLiteral("The field \"%1\" is not exported").arg(it.key()));
        }
    } else {
        const auto found = rows().constFind(type);
        if (found == rows().constEnd())
            return std::nullopt;
        const Row& row = *found;
        if (row.withKey && record.contains(QStringLiteral("key")))
            out.insert(QStringLiteral("key"), key);
        for (const auto& [to, from] : row.fields) {
            const QVariant v = record.value(from);
            if (v.isValid() && !v.isNull())
                out.insert(to, v);
            else if (row.flags.contains(to))
                out.insert(to, false);
        }
        if (type == QLatin1String("azure"))
            out.insert(QStringLiteral("azure_domain"),
                       dict::getString(record, QStringLiteral("azure_domain")));
        const auto secret =
            keyring.read(kKeyringService, QStringLiteral("connection-%1-%2").arg(key, row.suffix));
        if (!secret)
            SV_LOG_WARNING(QStringLiteral("The secret of connection %1 could not be read: %2")
                               .arg(key, secret.error().message));
        else if (secret->has_value())
            out.insert(row.secretField, **secret);
    }
    if (const QString name = dict::getString(record, QStringLiteral("name")); !name.isEmpty())
        out.insert(QStringLiteral("name"), name);
    out.insert(QStringLiteral("version"), kPayloadVersion);
    return out;
}

QString fileNameFor(const Dict& record) {
    QString name = dict::getString(record, QStringLiteral("name"));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty())
        name = QStringLiteral("Connection");
    return name + QStringLiteral(".svconn");
}

} // namespace sv::connectionexport

#include "app/entry/ConnectionImport.h"

#include "app/VXAppDelegate.h"
#include "app/entry/ExportFile.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/OutsideName.h"
#include "store/VXCoreDataService.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace sv {

namespace {

using FieldMap = QList<QPair<QString, QString>>; // export name → record field

FieldMap same(std::initializer_list<const char*> names) {
    FieldMap out;
    for (const char* n : names)
        out.append({QString::fromLatin1(n), QString::fromLatin1(n)});
    return out;
}

FieldMap renamed(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    FieldMap out;
    for (const auto& [from, to] : pairs)
        out.append({QString::fromLatin1(from), QString::fromLatin1(to)});
    return out;
}

const QHash<QString, FieldMap>& fieldMaps() {
    static const QHash<QString, FieldMap> maps = [] {
        QHash<QString, FieldMap> m;
        for (const char* t : {"scp", "scp-new", "sftp"})
            m.insert(QString::fromLatin1(t), same({"hostname", "username", "savePath", "url"}));
        m.insert(QStringLiteral("ftp"), same({"ftp_server", "ftp_username", "ftp_path", "ftp_url",
                                              "ftp_tls", "ftp_passive"}));
        for (const char* t : {"webdav", "fastmail"})
            m.insert(QString::fromLatin1(t),
                     same({"webdav_server", "webdav_username", "webdav_url"}));
        m.insert(QStringLiteral("nextcloud"),
                 same({"webdav_server", "webdav_username", "webdav_folder"}));
        m.insert(QStringLiteral("azure"), same({"azure_storageAccount", "azure_container"}));
        const FieldMap s3 = renamed({{"customs3_server", "customs3_server"},
                                     {"bucket", "s3_bucket"},
                                     {"accessKey", "s3_access_key"},
                                     {"region", "s3_region"},
                                     {"useSSL", "s3_ssl"},
                                     {"reducedRedundancy", "s3_reducedRedundancy"},
                                     {"acl", "s3_acl"},
                                     {"presigned", "s3_presigned"},
                                     {"v2", "s3_v2"},
                                     {"intelligentTiering", "s3_intelligentTiering"},
                                     {"s3_pathStyle", "s3_pathStyle"},
                                     {"customDomain", "s3_alias"}});
        m.insert(QStringLiteral("s3"), s3);
        m.insert(QStringLiteral("customs3"), s3);
        for (const char* t :
             {"minio", "alibaba", "idrivee2", "spaces", "scaleway", "hetzner", "mega", "linode"})
            m.insert(QString::fromLatin1(t), renamed({{"customs3_server", "customs3_server"},
                                                      {"bucket", "s3_bucket"},
                                                      {"accessKey", "s3_access_key"},
                                                      {"region", "s3_region"},
                                                      {"useSSL", "s3_ssl"},
                                                      {"customDomain", "s3_alias"}}));
        m.insert(QStringLiteral("contabo"), renamed({{"bucket", "s3_bucket"},
                                                     {"accessKey", "s3_access_key"},
                                                     {"region", "s3_region"},
                                                     {"useSSL", "s3_ssl"}}));
        m.insert(QStringLiteral("filebase"), renamed({{"bucket", "s3_bucket"},
                                                      {"accessKey", "s3_access_key"},
                                                      {"customDomain", "s3_alias"}}));
        m.insert(QStringLiteral("bunny"), same({"storageZoneName", "pullZoneHost", "region"}));
        m.insert(QStringLiteral("koofr"), same({"username"}));
        m.insert(QStringLiteral("kdrive"), same({"driveId", "folderName"}));
        m.insert(QStringLiteral("rackspace"), renamed({{"container", "rackspace_container"},
                                                       {"username", "rackspace_username"},
                                                       {"region", "rackspace_region"},
                                                       {"useSSL", "rackspace_ssl"},
                                                       {"customDomain", "rackspace_alias"}}));
        m.insert(QStringLiteral("b2"), renamed({{"b2_accountId", "b2_accountId"},
                                                {"b2_bucketId", "b2_bucketId"},
                                                {"b2_bucketName", "b2_bucketName"},
                                                {"customDomain", "b2_alias"}}));
        // Types whose export brings only a secret, and the custom API with its own fields.
        for (const char* t : {"wetransfer", "imgbb", "vgy", "horizon", "lensdump"})
            m.insert(QString::fromLatin1(t), {});
        m.insert(
            QStringLiteral("api"),
            same({"requestUrl", "requestMethod", "requestContentType", "requestFormField",
                  "requestHeader", "requestBody", "basicUsername", "responseUrl",
                  "responseContentType", "deleteUrl", "deleteMethod", "deleteBody", "fileTypes"}));
        return m;
    }();
    return maps;
}

// The one general secret of an export: the first of these fields that is present and not empty.
struct SecretField {
    const char* field;
    const char* suffix; // nullptr: chosen by the type below
};
const SecretField kSecretFields[] = {
    {"password", nullptr},           {"ftp_password", "ftp"},      {"secretKey", "s3"},
    {"apikey_imgbb", "imgbb"},       {"bunny_accessKey", "bunny"}, {"apikey_vgy", "vgy"},
    {"apikey_horizon", "horizon"},   {"apikey_koofr", "koofr"},    {"apikey_kdrive", "kdrive"},
    {"apikey_lensdump", "lensdump"}, {"apiKey", "rackspace"},      {"b2_appId", "b2"},
    {"webdav_password", nullptr},
};

// The switches among the export fields; every other field is text.
const QStringList kFlagFields = {
    QStringLiteral("ftp_tls"),      QStringLiteral("ftp_passive"),
    QStringLiteral("useSSL"),       QStringLiteral("reducedRedundancy"),
    QStringLiteral("acl"),          QStringLiteral("presigned"),
    QStringLiteral("v2"),           QStringLiteral("intelligentTiering"),
    QStringLiteral("s3_pathStyle"),
};

// No text of an export is longer than this (the private key, which is not imported, aside): a
// longer one is no export of a connection.
constexpr qsizetype kMaximumTextLength = 8192;
const QString kUnreadField = QStringLiteral("privateKey");

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// Switches are written as booleans by some writers and as numbers by others.
bool isFlag(const QVariant& v) {
    return v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::Int ||
           v.typeId() == QMetaType::LongLong;
}

QString text(const Dict& exported, const QString& field) {
    const QVariant v = exported.value(field);
    return isText(v) ? v.toString() : QString();
}

QString account(const QString& key, const QString& suffix) {
    return QStringLiteral("connection-%1-%2").arg(key, suffix);
}

} // namespace

QString ConnectionImport::notImportedText() {
    return QStringLiteral(
        "The connection could not be imported. Please make sure the passphrase is correct and "
        "contact the support if the problem persists.");
}

QString ConnectionImport::notAConnectionFileText() {
    return QStringLiteral("The connection could not be imported: the file is not a Skyvessel "
                          "connection file.");
}

QString ConnectionImport::olderVersionText() {
    return QStringLiteral(
        "This connection has been exported with an older version of Skyvessel and is not "
        "compatible with this version.");
}

Result<Dict> ConnectionImport::readFile(const QString& path, const QString& passphrase) {
    auto payload =
        exportfile::read(path, passphrase, exportfile::Kinds::WithoutData, kMaximumFileBytes);
    if (!payload) {
        if (payload.error().code == exportfile::Unarchivable)
            SV_LOG_ERROR(QStringLiteral("Unable to unarchive connection data: %1")
                             .arg(payload.error().message));
        else
            SV_LOG_ERROR(QStringLiteral("Exception while importing connection: %1")
                             .arg(payload.error().message));
        // Only a file that did not decrypt may hold the wrong passphrase; one that cannot be
        // read (no regular file, too large) or that decrypted to something else is no export.
        const QString text = payload.error().code == exportfile::Undecryptable ? notImportedText()
                                                                               : notAConnectionFileText();
        return makeError(exportfile::kErrorDomain, payload.error().code, text,
                         {{QStringLiteral("detail"), payload.error().message}});
    }
    if (payload->isEmpty())
        return makeError(exportfile::kErrorDomain, exportfile::Unarchivable, notAConnectionFileText());
    if (dict::getInt(*payload, QStringLiteral("version")) < 2)
        return makeError(exportfile::kErrorDomain, 10, olderVersionText());
    if (Status usable = check(*payload); !usable) {
        SV_LOG_ERROR(QStringLiteral("Unable to import connection: %1").arg(usable.error().message));
        return makeError(exportfile::kErrorDomain, exportfile::Unarchivable,
                         notAConnectionFileText(),
                         {{QStringLiteral("detail"), usable.error().message}});
    }
    return *payload;
}

QString ConnectionImport::importedType(const Dict& exported) {
    const QString type = text(exported, QStringLiteral("type"));
    // The connection list writes Cloud Files connections with their older type name.
    return type == QLatin1String("cf") ? QStringLiteral("rackspace") : type;
}

Status ConnectionImport::check(const Dict& exported) {
    const QString type = importedType(exported);
    if (!fieldMaps().contains(type))
        return makeError(exportfile::kErrorDomain, exportfile::Unarchivable,
                         QStringLiteral("The connection type \"%1\" cannot be imported.")
                             .arg(type.left(80).simplified()));
    for (auto it = exported.cbegin(); it != exported.cend(); ++it)
        if (it.key() != kUnreadField && isText(it.value()) &&
            it.value().toString().size() > kMaximumTextLength)
            return makeError(exportfile::kErrorDomain, exportfile::Unarchivable,
                             QStringLiteral("The field \"%1\" is longer than %2 characters.")
                                 .arg(it.key().left(80).simplified())
                                 .arg(kMaximumTextLength));
    return {};
}

bool ConnectionImport::isKeyForm(const QString& key) {
    static const QRegularExpression uuid(QStringLiteral(
        "\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    return uuid.match(key).hasMatch();
}

QString ConnectionImport::keyFor(const Dict& exported) {
    // The key names keyring entries, files and history records: one in any other form than the
    // keys this application makes ("../..", a newline) is replaced.
    const QString key = text(exported, QStringLiteral("key"));
    if (!isKeyForm(key) || !VXCoreDataService::sharedInstance().getConnectionWithKey(key).isEmpty())
        return VXAppDelegate::UUIDString();
    return key;
}

ImportedConnection ConnectionImport::fromExport(const Dict& exported, const QString& key,
                                                qint64 sortIndex) {
    ImportedConnection out;
    Dict& r = out.record;
    const QString type = importedType(exported);
    // The name is shown in menus, lists and the log: nothing in it may hide or disguise a part.
    const QString name = outsideText(text(exported, QStringLiteral("name")));
    r.insert(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Imported connection") : name);
    r.insert(QStringLiteral("created"), QDateTime::currentDateTimeUtc());
    r.insert(QStringLiteral("uploadMethod"), type);
    r.insert(QStringLiteral("key"), key);

    // A field of another kind than its own is left out: a number never lands in a text field.
    auto copy = [&](const QString& from, const QString& to) {
        const QVariant v = exported.value(from);
        if (!v.isValid())
            return;
        if (kFlagFields.contains(from) ? isFlag(v) : isText(v))
            r.insert(to, v);
        else
            SV_LOG_WARNING(QStringLiteral("The imported field \"%1\" is left out: it is not %2")
                               .arg(from, kFlagFields.contains(from) ? QStringLiteral("a switch")
                                                                     : QStringLiteral("text")));
    };
    for (const auto& [from, to] : fieldMaps().value(type))
        copy(from, to);
    if (type == QLatin1String("s3") || type == QLatin1String("customs3")) {
        const QString region = text(exported, QStringLiteral("customs3_region"));
        if (!region.isEmpty())
            r.insert(QStringLiteral("customs3_region"), region);
    } else if (type == QLatin1String("azure")) {
        r.insert(QStringLiteral("azure_domain"), text(exported, QStringLiteral("azure_domain")));
        const QString sas = text(exported, QStringLiteral("azure_sasToken"));
        if (!sas.isEmpty())
            out.secrets.append({account(key, QStringLiteral("azure")), sas});
    } else if (type == QLatin1String("wetransfer")) {
        const QString token = text(exported, QStringLiteral("wetransfer_apitoken"));
        if (!token.isEmpty())
            out.secrets.append({account(key, QStringLiteral("wetransfer")), token});
    }

    for (const SecretField& f : kSecretFields) {
        const QString secret = text(exported, QString::fromLatin1(f.field));
        if (secret.isEmpty())
            continue;
        QString suffix = f.suffix ? QString::fromLatin1(f.suffix) : QString();
        if (qstrcmp(f.field, "password") == 0)
            suffix = type == QLatin1String("sftp") ? QStringLiteral("sftp") : QStringLiteral("scp");
        else if (qstrcmp(f.field, "webdav_password") == 0 &&
                 (type == QLatin1String("webdav") || type == QLatin1String("fastmail") ||
                  type == QLatin1String("nextcloud")))
            suffix = type;
        if (!suffix.isEmpty())
            out.secrets.append({account(key, suffix), secret});
        break;
    }
    r.insert(QStringLiteral("sortIndex"), sortIndex);
    return out;
}

Status ConnectionImport::store(const ImportedConnection& connection, Keyring& keyring) {
    const QString key = dict::getString(connection.record, QStringLiteral("key"));
    bool secretsWritten = false;
    // The key is checked, the secrets written and the record added as one step under the store's
    // lock, so that a connection stored meanwhile under the key (by another process) keeps both
    // its record and its secrets.
    Status saved = VXCoreDataService::sharedInstance().updateConnections(
        [&](Dict& connections, QString&) -> Status {
            if (connections.contains(key))
                return makeError(exportfile::kErrorDomain, kKeyTaken,
                                 QStringLiteral("A connection is stored under the key already."));
            for (const auto& [account, secret] : connection.secrets)
                if (Status written = keyring.write(kKeyringService, account, secret); !written)
                    return written;
            secretsWritten = true;
            connections.insert(key, connection.record);
            return {};
        });
    if (!saved) {
        // The record is not there: its secrets would only be left behind.
        if (secretsWritten)
            for (const auto& [account, secret] : connection.secrets)
                keyring.remove(kKeyringService, account);
        return saved;
    }
    NotificationCenter::defaultCenter().post(notes::ReloadConnectionsTable);
    NotificationCenter::defaultCenter().post(notes::ScrollConnectionsTableToBottom);
    return {};
}

Result<Dict> ConnectionImport::importFile(const QString& path, const QString& passphrase,
                                          Keyring& keyring) {
    auto exported = readFile(path, passphrase);
    if (!exported)
        return exported.error();
    QString key = keyFor(*exported);
    for (int attempt = 0;; ++attempt) {
        const ImportedConnection connection = fromExport(
            *exported, key, VXCoreDataService::sharedInstance().getNextSortIndexForNewConnection());
        const Status stored = store(connection, keyring);
        if (stored)
            return connection.record;
        // Taken since it was chosen: the import goes on under a fresh key.
        if (stored.error().domain != exportfile::kErrorDomain || stored.error().code != kKeyTaken ||
            attempt == 2)
            return stored.error();
        key = VXAppDelegate::UUIDString();
    }
}

} // namespace sv

#include "connections/legacy/LegacyConnectionForm.h"

#include "connections/legacy/LegacyConnectionTexts.h"
#include "connections/pages/FieldRules.h"
#include "platform/Keyring.h"
#include "transports/s3/S3RegionTable.h"

#include <QFileInfo>

namespace sv::legacyform {

namespace {

const QString kKey = QStringLiteral("key");
const QString kMethod = QStringLiteral("uploadMethod");
const QString kName = QStringLiteral("name");
const QString kPrivatePath = QStringLiteral("privateKeyBookmarkUrl");
const QString kPublicPath = QStringLiteral("publicKeyBookmarkUrl");

QString account(const QString& key, const char* word) {
    return QStringLiteral("connection-%1-%2").arg(key, QLatin1String(word));
}

QString readSecret(Keyring& keyring, const QString& key, const char* word) {
    if (key.isEmpty())
        return {};
    auto secret = keyring.read(kKeyringService, account(key, word));
    return secret && secret->has_value() ? **secret : QString();
}

// An empty secret removes the item rather than storing an empty one.
void storeSecret(Keyring& keyring, const QString& key, const char* word, const QString& secret) {
    if (key.isEmpty())
        return;
    if (secret.isEmpty())
        (void)keyring.remove(kKeyringService, account(key, word));
    else
        (void)keyring.write(kKeyringService, account(key, word), secret);
}

// The title of a key-file button: the file's name, the placeholder without a file, and the title
// it had when the stored file is gone.
QString keyTitle(const Dict& record, const QString& pathKey, const QString& placeholder,
                 const QString& previous) {
    const QString path = dict::getString(record, pathKey);
    if (path.isEmpty())
        return placeholder;
    const QFileInfo info(path);
    if (!info.exists())
        return previous.isEmpty() ? placeholder : previous;
    return info.fileName();
}

int rowOf(const QList<LegacyRegionRow>& rows, const QString& constant) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).constant == constant)
            return i;
    return -1;
}

QString text(const Dict& form, const char* name) {
    return dict::getString(form, QLatin1String(name));
}

bool flag(const Dict& form, const char* name) {
    return dict::getBool(form, QLatin1String(name));
}

Check missing(const QString& text) {
    return {false, legacytexts::missingTitle(), text, {}};
}

bool anyEmpty(const Dict& form, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (text(form, n).isEmpty())
            return true;
    return false;
}

} // namespace

const QList<LegacyRegionRow>& s3Regions() {
    static const QList<LegacyRegionRow> rows = [] {
        static const std::pair<const char*, const char*> table[] = {
            {"us-east-1", "US Standard (N. Virginia)"},
            {"us-east-2", "US East (Ohio)"},
            {"us-west-1", "US West (Northern California)"},
            {"us-west-2", "US West (Oregon)"},
            {"ca-central-1", "Canada (Central)"},
            {"eu-central-1", "EU Central (Frankfurt)"},
            {"eu-west-1", "EU (Ireland)"},
            {"eu-west-2", "EU (London)"},
            {"eu-south-1", "EU (Milan)"},
            {"eu-north-1", "EU (Stockholm)"},
            {"ap-southeast-1", "Asia Pacific (Singapore)"},
            {"ap-southeast-2", "Asia Pacific (Sydney)"},
            {"ap-northeast-1", "Asia Pacific (Tokyo)"},
            {"ap-south-1", "Asia Pacific (Mumbai)"},
            {"sa-east-1", "South America (Sao Paulo)"},
            {"cn-north-1", "China (Beijing)"},
        };
        QList<LegacyRegionRow> out;
        for (const auto& [code, name] : table) {
            // The first host of the region in the signer's table: for us-east-1 the global one.
            for (const S3Region& region : S3RegionTable::rows()) {
                if (region.code == QLatin1String(code)) {
                    out << LegacyRegionRow{region.host, QString::fromUtf8(name)};
                    break;
                }
            }
        }
        return out;
    }();
    return rows;
}

const QList<LegacyRegionRow>& rackspaceRegions() {
    static const QList<LegacyRegionRow> rows{
        {QStringLiteral("uk"), QStringLiteral("Rackspace UK")},
        {QStringLiteral("us"), QStringLiteral("Rackspace US")}};
    return rows;
}

bool isScpType(const QString& m) {
    return m.isEmpty() || m == QLatin1String("scp");
}

QString formForType(const QString& m) {
    if (isScpType(m))
        return QStringLiteral("scp");
    for (const char* t : {"s3", "rackspace", "customs3", "b2"})
        if (m == QLatin1String(t))
            return m;
    return {};
}

const QList<Field>& fields(const QString& form) {
    using K = FieldKind;
    auto f = [](const char* name, const char* label, K kind, QString tip = {}) {
        return Field{QLatin1String(name), QString::fromUtf8(label), kind, std::move(tip)};
    };
    static const QList<Field> scp{
        f("hostname", "Server", K::Text, legacytexts::hostnameTip()),
        f("username", "User name", K::Text, legacytexts::usernameTip()),
        f("password", "Password", K::Secure, legacytexts::passwordTip()),
        f("publicKey", "Public key", K::PublicKeyFile, legacytexts::publicKeyTip()),
        f("privateKey", "Private key", K::PrivateKeyFile, legacytexts::privateKeyTip()),
        f("savePath", "Path", K::Text, legacytexts::savePathTip()),
        f("url", "URL", K::Text, legacytexts::urlTip())};
    static const QList<Field> s3{f("s3_bucket", "Bucket", K::Text, legacytexts::bucketTip()),
                                 f("s3_access_key", "Access key", K::Text),
                                 f("s3_secret_key", "Secret key", K::Secure),
                                 f("regionIndex", "Region", K::Region),
                                 f("s3_alias", "Custom domain", K::Text),
                                 f("s3_ssl", "Use SSL", K::Check),
                                 f("s3_reducedRedundancy", "Reduced redundancy", K::Check),
                                 f("s3_pathStyle", "Path-style requests", K::Check)};
    static const QList<Field> rackspace{f("rackspace_username", "User name", K::Text),
                                        f("rackspace_apikey", "API key", K::Secure),
                                        f("rackspace_container", "Container", K::Text),
                                        f("rackspaceRegionIndex", "Region", K::RackspaceRegion),
                                        f("rackspace_alias", "Custom domain", K::Text),
                                        f("rackspace_ssl", "Use SSL", K::Check)};
    static const QList<Field> customs3{f("customS3_server", "Server", K::Secure),
                                       f("customS3_bucket", "Bucket", K::Text),
                                       f("customS3_accesskey", "Access key", K::Text),
                                       f("customS3_privatekey", "Secret key", K::Secure),
                                       f("customS3_cname", "Custom domain", K::Text),
                                       f("customS3_ssl", "Use SSL", K::Check),
                                       f("customS3_v2", "Signature version 2", K::Check),
                                       f("customS3_pathStyle", "Path-style requests", K::Check)};
    static const QList<Field> b2{
        f("b2_accountId", "Account ID", K::Text), f("b2_appId", "Application key", K::Secure),
        f("b2_bucketId", "Bucket ID", K::Text), f("b2_bucketName", "Bucket name", K::Text),
        f("b2_customDomain", "Custom domain", K::Text)};
    static const QList<Field> azure{f("azureStorageAccount", "Storage account", K::Text),
                                    f("azureSas", "SAS token", K::Secure),
                                    f("azureContainer", "Container", K::Text)};
    static const QList<Field> none;
    if (form == QLatin1String("scp"))
        return scp;
    if (form == QLatin1String("s3"))
        return s3;
    if (form == QLatin1String("rackspace"))
        return rackspace;
    if (form == QLatin1String("customs3"))
        return customs3;
    if (form == QLatin1String("b2"))
        return b2;
    if (form == QLatin1String("azure"))
        return azure;
    return none;
}

Dict load(const Dict& r, Keyring& keyring, const Dict& previous) {
    Dict form = previous;
    const bool enabled = !r.isEmpty();
    form.insert(QStringLiteral("enabled"), enabled);
    const QString key = dict::getString(r, kKey);
    const QString method = dict::getString(r, kMethod);
    auto s = [&r](const char* name) { return dict::getString(r, QLatin1String(name)); };
    auto b = [&r](const char* name) { return dict::getBool(r, QLatin1String(name)); };

    if (enabled) {
        if (isScpType(method))
            form.insert(QStringLiteral("tabIndex"), 0);
        else if (method == QLatin1String("s3"))
            form.insert(QStringLiteral("tabIndex"), 1);
        else if (method == QLatin1String("rackspace"))
            form.insert(QStringLiteral("tabIndex"), 2);
    }
    if (!form.contains(QStringLiteral("tabIndex")))
        form.insert(QStringLiteral("tabIndex"), 0);
    if (const int row = rowOf(s3Regions(), s("s3_region"));
        r.contains(QStringLiteral("s3_region")) && row >= 0)
        form.insert(QStringLiteral("regionIndex"), row);
    if (const int row = rowOf(rackspaceRegions(), s("rackspace_region")); row >= 0)
        form.insert(QStringLiteral("rackspaceRegionIndex"), row);
    if (!form.contains(QStringLiteral("regionIndex")))
        form.insert(QStringLiteral("regionIndex"), -1);
    if (!form.contains(QStringLiteral("rackspaceRegionIndex")))
        form.insert(QStringLiteral("rackspaceRegionIndex"), -1);

    const QString s3Secret = readSecret(keyring, key, "s3");
    const std::pair<const char*, QVariant> values[] = {
        {"rackspace_ssl", b("rackspace_ssl")},
        {"s3_ssl", b("s3_ssl")},
        {"customS3_ssl", b("s3_ssl")},
        {"customS3_v2", b("s3_v2")},
        {"s3_pathStyle", b("s3_pathStyle")},
        {"customS3_pathStyle", b("s3_pathStyle")},
        {"s3_reducedRedundancy", b("s3_reducedRedundancy")},
        {"rackspace_container", s("rackspace_container")},
        {"rackspace_username", s("rackspace_username")},
        {"rackspace_apikey", readSecret(keyring, key, "rackspace")},
        {"rackspace_alias", s("rackspace_alias")},
        {"customS3_server", s("customs3_server")},
        {"s3_bucket", s("s3_bucket")},
        {"customS3_bucket", s("s3_bucket")},
        {"s3_access_key", s("s3_access_key")},
        {"customS3_accesskey", s("s3_access_key")},
        {"s3_alias", s("s3_alias")},
        {"customS3_cname", s("s3_alias")},
        {"s3_secret_key", s3Secret},
        {"customS3_privatekey", s3Secret},
        {"b2_accountId", s("b2_accountId")},
        {"b2_appId", readSecret(keyring, key, "b2")},
        {"b2_bucketId", s("b2_bucketId")},
        {"b2_bucketName", s("b2_bucketName")},
        {"b2_customDomain", s("b2_alias")},
        {"hostname", s("hostname")},
        {"username", s("username")},
        {"password", readSecret(keyring, key, "scp")},
        {"keyPath", s("keyPath")},
        {"savePath", s("savePath")},
        {"url", s("url")},
    };
    for (const auto& [name, value] : values)
        form.insert(QLatin1String(name), value);

    const bool azure = method == QLatin1String("azure");
    form.insert(QStringLiteral("azureStorageAccount"),
                azure ? s("azure_storageAccount") : QString());
    form.insert(QStringLiteral("azureSas"), azure ? readSecret(keyring, key, "azure") : QString());
    form.insert(QStringLiteral("azureContainer"), azure ? s("azure_container") : QString());

    form.insert(QStringLiteral("publicKey"),
                keyTitle(r, kPublicPath, legacytexts::publicKeyPlaceholder(),
                         dict::getString(previous, QStringLiteral("publicKey"))));
    form.insert(QStringLiteral("privateKey"),
                keyTitle(r, kPrivatePath, legacytexts::privateKeyPlaceholder(),
                         dict::getString(previous, QStringLiteral("privateKey"))));
    return form;
}

Check validate(const Dict& r, const Dict& form, bool rename) {
    const QString method = dict::getString(r, kMethod);
    const bool firstName = rename && dict::getString(r, kName) == legacytexts::newConnectionName();
    Check ok;
    if (isScpType(method)) {
        if (anyEmpty(form, {"hostname", "username", "savePath", "url"}))
            return missing(legacytexts::missingScp());
        if (firstName)
            ok.newName =
                QStringLiteral("%1@%2").arg(text(form, "username"), text(form, "hostname"));
    } else if (method == QLatin1String("azure")) {
        if (anyEmpty(form, {"azureStorageAccount", "azureSas", "azureContainer"}))
            return missing(legacytexts::missingAzure());
        if (!text(form, "azureSas").startsWith(QLatin1Char('?')))
            return {false, legacytexts::sasFormatTitle(), legacytexts::sasFormatText(), {}};
        const QString account = text(form, "azureStorageAccount");
        if (account.contains(QLatin1String("http://")) ||
            account.contains(QLatin1String("https://")))
            return {false, legacytexts::accountFormatTitle(), legacytexts::accountFormatText(), {}};
        if (firstName)
            ok.newName = QStringLiteral("%1/%2").arg(account, text(form, "azureContainer"));
    } else if (method == QLatin1String("s3")) {
        if (anyEmpty(form, {"s3_bucket", "s3_access_key", "s3_secret_key"}))
            return missing(legacytexts::missingS3());
        if (firstName)
            ok.newName = text(form, "s3_bucket");
    } else if (method == QLatin1String("customs3")) {
        if (anyEmpty(form, {"customS3_bucket", "customS3_privatekey", "customS3_accesskey",
                            "customS3_server"}))
            return missing(legacytexts::missingGeneral());
        if (firstName)
            ok.newName = text(form, "customS3_bucket");
    } else if (method == QLatin1String("b2")) {
        if (anyEmpty(form, {"b2_appId", "b2_accountId", "b2_bucketName", "b2_bucketId"}))
            return missing(legacytexts::missingGeneral());
        if (firstName)
            ok.newName = text(form, "b2_bucketName");
    } else if (method == QLatin1String("rackspace")) {
        if (anyEmpty(form, {"rackspace_username", "rackspace_apikey", "rackspace_container"}))
            return missing(legacytexts::missingRackspace());
        if (firstName)
            ok.newName = text(form, "rackspace_container");
    } else if (method == QLatin1String("svcloud")) {
        if (dict::getString(r, QStringLiteral("token")).isEmpty() ||
            dict::getString(r, QStringLiteral("email")).isEmpty())
            return missing(legacytexts::missingCloud());
    }
    return ok;
}

void apply(Dict& r, Dict& form, Keyring& keyring) {
    const QString key = dict::getString(r, kKey);
    const QString method = dict::getString(r, kMethod);
    auto put = [&r, &form](const char* recordKey, const char* control) {
        r.insert(QLatin1String(recordKey), text(form, control));
    };
    auto putFlag = [&r, &form](const char* recordKey, const char* control) {
        r.insert(QLatin1String(recordKey), flag(form, control));
    };

    QString savePath = text(form, "savePath");
    if (savePath.contains(QLatin1Char('~')))
        savePath = fieldrules::expandTilde(savePath, text(form, "username"));
    const QString url = fieldrules::withHttpScheme(text(form, "url"));
    form.insert(QStringLiteral("savePath"), savePath);
    form.insert(QStringLiteral("url"), url);

    put("hostname", "hostname");
    put("username", "username");
    if (isScpType(method))
        storeSecret(keyring, key, "scp", text(form, "password"));
    put("keyPath", "keyPath");
    r.insert(QStringLiteral("savePath"), savePath);
    r.insert(QStringLiteral("url"), url);

    put("s3_bucket", "s3_bucket");
    put("s3_access_key", "s3_access_key");
    put("s3_alias", "s3_alias");
    if (method == QLatin1String("s3"))
        storeSecret(keyring, key, "s3", text(form, "s3_secret_key"));
    putFlag("s3_ssl", "s3_ssl");
    putFlag("s3_reducedRedundancy", "s3_reducedRedundancy");
    if (method == QLatin1String("s3"))
        putFlag("s3_pathStyle", "s3_pathStyle");
    else if (method == QLatin1String("customs3"))
        putFlag("s3_pathStyle", "customS3_pathStyle");
    const int region = int(dict::getInt(form, QStringLiteral("regionIndex")));
    const bool hasRegion =
        form.contains(QStringLiteral("regionIndex")) && region >= 0 && region < s3Regions().size();
    r.insert(QStringLiteral("s3_region"), hasRegion ? s3Regions().at(region).constant : QString());

    put("rackspace_container", "rackspace_container");
    put("rackspace_username", "rackspace_username");
    put("rackspace_alias", "rackspace_alias");
    if (method == QLatin1String("rackspace"))
        storeSecret(keyring, key, "rackspace", text(form, "rackspace_apikey"));
    const int rack = int(dict::getInt(form, QStringLiteral("rackspaceRegionIndex")));
    if (form.contains(QStringLiteral("rackspaceRegionIndex")) && rack >= 0 &&
        rack < rackspaceRegions().size())
        r.insert(QStringLiteral("rackspace_region"), rackspaceRegions().at(rack).constant);
    else
        r.remove(QStringLiteral("rackspace_region"));
    putFlag("rackspace_ssl", "rackspace_ssl");

    if (method == QLatin1String("customs3")) {
        put("customs3_server", "customS3_server");
        put("s3_access_key", "customS3_accesskey");
        put("s3_bucket", "customS3_bucket");
        put("s3_alias", "customS3_cname");
        storeSecret(keyring, key, "s3", text(form, "customS3_privatekey"));
        putFlag("s3_ssl", "customS3_ssl");
        putFlag("s3_v2", "customS3_v2");
    } else if (method == QLatin1String("b2")) {
        put("b2_accountId", "b2_accountId");
        put("b2_bucketId", "b2_bucketId");
        put("b2_alias", "b2_customDomain");
        put("b2_bucketName", "b2_bucketName");
        storeSecret(keyring, key, "b2", text(form, "b2_appId"));
    } else if (method == QLatin1String("azure")) {
        put("azure_storageAccount", "azureStorageAccount");
        storeSecret(keyring, key, "azure", text(form, "azureSas"));
        put("azure_container", "azureContainer");
    }
}

} // namespace sv::legacyform

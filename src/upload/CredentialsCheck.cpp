#include "upload/CredentialsCheck.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

namespace sv {

CredentialsCheck::CredentialsCheck(VXCoreDataService& store, Keyring& keyring)
    : m_store(store), m_keyring(keyring) {}

CredentialsCheck CredentialsCheck::standard() {
    return CredentialsCheck(VXCoreDataService::sharedInstance(), Keyring::shared());
}

bool CredentialsCheck::checkCredentials() const {
    const Dict active = m_store.getCurrectlyActiveConnection();
    QString key = dict::getString(active, connkeys::key);
    if (key.isEmpty() && !active.isEmpty())
        key = m_store.activeConnectionKey();
    return !active.isEmpty() && checkCredentialsWith(key);
}

bool CredentialsCheck::checkCredentialsWith(const QString& connectionKey) const {
    if (!m_store.hasConnectionWithKey(connectionKey))
        return false;
    Dict record = m_store.getConnectionWithKey(connectionKey);
    record.insert(connkeys::key, connectionKey);
    return checkCredentials(record);
}

QString CredentialsCheck::secret(const QString& account) const {
    auto value = m_keyring.read(kKeyringService, account);
    if (!value) {
        SV_LOG_WARNING(QStringLiteral("Could not read a connection secret: %1").arg(value.error().message));
        return {};
    }
    return value->value_or(QString());
}

bool CredentialsCheck::checkCredentials(const Dict& record) const {
    const QString key = dict::getString(record, connkeys::key);
    SV_LOG_INFO(QStringLiteral("Validating credentials for %1").arg(key));
    const QString type = dict::getString(record, connkeys::uploadMethod);
    const auto field = [&record](const char* name) { return dict::getString(record, QString::fromLatin1(name)); };
    const auto account = [&key](const char* suffix) {
        return QStringLiteral("connection-%1-%2").arg(key, QString::fromLatin1(suffix));
    };
    // Only lengths are ever logged, never values.
    if (type.isEmpty() || type == QLatin1String("scp")) {
        const QString host = field("hostname"), user = field("username"), path = field("savePath"),
                      url = field("url");
        if (host.isEmpty() || user.isEmpty() || path.isEmpty() || url.isEmpty()) {
            SV_LOG_INFO(QStringLiteral("Required data missing, hostname: %1, username: %2, save path: %3, url: %4")
                            .arg(host.size()).arg(user.size()).arg(path.size()).arg(url.size()));
            return false;
        }
    } else if (type == QLatin1String("s3") || type == QLatin1String("customs3")) {
        const QString bucket = field("s3_bucket"), access = field("s3_access_key");
        const QString secretKey = secret(account("s3"));
        if (type == QLatin1String("s3")) {
            if (bucket.isEmpty() || access.isEmpty() || secretKey.isEmpty()) {
                SV_LOG_INFO(QStringLiteral("Required data missing, bucket: %1, access key: %2, secret key: %3")
                                .arg(bucket.size()).arg(access.size()).arg(secretKey.size()));
                return false;
            }
        } else {
            const QString server = field("customs3_server");
            if (bucket.isEmpty() || access.isEmpty() || secretKey.isEmpty() || server.isEmpty()) {
                SV_LOG_INFO(QStringLiteral("Required data missing, bucket: %1, access key: %2, secret key: %3, server: %4")
                                .arg(bucket.size()).arg(access.size()).arg(secretKey.size()).arg(server.size()));
                return false;
            }
        }
    } else if (type == QLatin1String("rackspace")) {
        if (field("rackspace_container").isEmpty() || field("rackspace_username").isEmpty() ||
            secret(account("rackspace")).isEmpty())
            return false;
    } else if (type == QLatin1String("drive") || type == QLatin1String("dropbox")) {
        return true;
    } else if (type == QLatin1String("b2")) {
        return !field("b2_accountId").isEmpty() && !secret(account("b2")).isEmpty() &&
               !field("b2_bucketId").isEmpty() && !field("b2_bucketName").isEmpty();
    } else if (type == QLatin1String("azure")) {
        return !field("azure_storageAccount").isEmpty() && !secret(account("azure")).isEmpty() &&
               !field("azure_container").isEmpty();
    }
    SV_LOG_INFO(QStringLiteral("Credentials all good"));
    return true;
}

QString CredentialsCheck::knownHostFile() {
    auto folder = paths::applicationFolder();
    return (folder ? *folder : QString()) + QStringLiteral("knownHosts");
}

QStringList CredentialsCheck::knownHostsFiles() { return {knownHostFile()}; }

} // namespace sv

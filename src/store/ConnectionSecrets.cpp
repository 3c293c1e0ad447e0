#include "store/ConnectionSecrets.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "store/ConnectionKeys.h"

#include <QHash>

namespace sv {

QString ConnectionSecrets::suffixForType(const QString& uploadMethod) {
    static const QHash<QString, QString> suffixes = [] {
        QHash<QString, QString> s;
        for (const char* t : {"scp", "", "scp-new"})
            s.insert(QString::fromLatin1(t), QStringLiteral("scp"));
        for (const char* t : {"s3", "customs3", "filebase", "minio", "scaleway", "hetzner", "mega",
                              "alibaba", "idrivee2", "linode", "spaces", "contabo"})
            s.insert(QString::fromLatin1(t), QStringLiteral("s3"));
        for (const char* t : {"sftp",  "ftp",  "webdav",  "nextcloud", "fastmail", "koofr",
                              "azure", "b2",   "bunny",   "rackspace", "kdrive",   "wetransfer",
                              "imgbb", "vgy",  "horizon", "lensdump",  "pcloud",   "onedrive",
                              "box",   "zoho", "imgur",   "flickr",    "drive2",   "svcloud"})
            s.insert(QString::fromLatin1(t), QString::fromLatin1(t));
        s.insert(QStringLiteral("api"), QStringLiteral("customapi"));
        return s;
    }();
    return suffixes.value(uploadMethod);
}

QString ConnectionSecrets::account(const QString& connectionKey, const QString& uploadMethod,
                                   SecretKind kind) {
    const QString suffix = suffixForType(uploadMethod);
    if (connectionKey.isEmpty() || suffix.isEmpty())
        return {};
    const QString base = QStringLiteral("connection-%1-%2").arg(connectionKey, suffix);
    switch (kind) {
    case SecretKind::Primary:
        // The former cloud service keeps only temporary credentials.
        if (suffix == QLatin1String("svcloud"))
            return base + QStringLiteral("-secret-key");
        // Google Drive keeps its access token beside the refresh token.
        return suffix == QLatin1String("drive2") ? base + QStringLiteral("-at") : base;
    case SecretKind::Refresh:
        if (suffix == QLatin1String("onedrive") || suffix == QLatin1String("box") ||
            suffix == QLatin1String("zoho") || suffix == QLatin1String("imgur"))
            return base + QStringLiteral("-refresh");
        if (suffix == QLatin1String("drive2"))
            return base + QStringLiteral("-rt");
        return {};
    case SecretKind::TokenSecret:
        return suffix == QLatin1String("flickr") ? base + QStringLiteral("-secret") : QString();
    case SecretKind::SessionToken:
        return suffix == QLatin1String("svcloud") ? base + QStringLiteral("-session-token")
                                                  : QString();
    }
    return {};
}

QStringList ConnectionSecrets::allAccounts(const QString& connectionKey,
                                           const QString& uploadMethod) {
    QStringList accounts;
    for (SecretKind kind : {SecretKind::Primary, SecretKind::Refresh, SecretKind::TokenSecret,
                            SecretKind::SessionToken}) {
        const QString a = account(connectionKey, uploadMethod, kind);
        if (!a.isEmpty())
            accounts << a;
    }
    return accounts;
}

ConnectionSecrets::ConnectionSecrets(Keyring& keyring)
    : m_keyring(keyring) {}

ConnectionSecrets ConnectionSecrets::standard() {
    return ConnectionSecrets(Keyring::shared());
}

static Error noSecretError(const Dict& record) {
    return makeError(kAppErrorDomain, 1,
                     QStringLiteral("Connections of the type \"%1\" keep no such secret.")
                         .arg(dict::getString(record, connkeys::uploadMethod)));
}

Result<std::optional<QString>> ConnectionSecrets::read(const Dict& record, SecretKind kind) {
    const QString a = account(dict::getString(record, connkeys::key),
                              dict::getString(record, connkeys::uploadMethod), kind);
    if (a.isEmpty())
        return noSecretError(record);
    return m_keyring.read(kKeyringService, a);
}

Status ConnectionSecrets::write(const Dict& record, const QString& secret, SecretKind kind) {
    const QString a = account(dict::getString(record, connkeys::key),
                              dict::getString(record, connkeys::uploadMethod), kind);
    if (a.isEmpty())
        return noSecretError(record);
    if (secret.isEmpty())
        return m_keyring.remove(kKeyringService, a);
    return m_keyring.write(kKeyringService, a, secret);
}

Status ConnectionSecrets::removeAll(const Dict& record) {
    const QString key = dict::getString(record, connkeys::key);
    QStringList accounts = allAccounts(key, dict::getString(record, connkeys::uploadMethod));
    // Items written under an earlier type of the record, or under a second suffix of its type
    // (the access and refresh tokens of the newer Drive type), carry the same prefix.
    if (!key.isEmpty()) {
        const QString prefix = QStringLiteral("connection-%1-").arg(key);
        if (auto listed = m_keyring.accounts(kKeyringService)) {
            for (const QString& a : *listed)
                if (a.startsWith(prefix) && !accounts.contains(a))
                    accounts << a;
        } else {
            SV_LOG_WARNING(QStringLiteral("The keyring items of connection %1 could not be "
                                          "listed, only the known ones are removed: %2")
                               .arg(key, listed.error().message));
        }
    }
    Status first;
    for (const QString& a : accounts) {
        Status s = m_keyring.remove(kKeyringService, a);
        if (!s && first.ok())
            first = s;
    }
    return first;
}

} // namespace sv

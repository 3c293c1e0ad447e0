#include "providers/SignInStore.h"

#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QDateTime>
#include <QUuid>

namespace sv {

namespace {

Error unknownKey(const QString& uploadMethod, const QString& key) {
    return Error{uploadMethod, 3, QStringLiteral("No connection has the key %1.").arg(key), {}};
}

// Writes every token of the sign-in for the record; on the first refusal the ones already
// written are removed again and the refusal is returned.
Status writeSecrets(const Dict& record, const SignInRecord& signIn) {
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    for (const auto& [kind, value] : signIn.secrets) {
        if (Status s = secrets.write(record, value, kind); !s) {
            secrets.removeAll(record);
            return s;
        }
    }
    return {};
}

} // namespace

QString signInConnectionName(const SignInRecord& signIn) {
    return signIn.accountName.isEmpty() ? signIn.displayName : signIn.accountName;
}

Result<QString> storeSignIn(const QString& connectionKey, const SignInRecord& signIn) {
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    if (connectionKey.isEmpty()) {
        // The tokens go in first, under the key the record will have: a keyring that refuses
        // them leaves no connection behind.
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        Dict record = signIn.fields;
        record.insert(connkeys::name, signInConnectionName(signIn));
        record.insert(connkeys::created, QDateTime::currentDateTimeUtc());
        record.insert(connkeys::key, key);
        record.insert(connkeys::uploadMethod, signIn.uploadMethod);
        if (Status s = writeSecrets(record, signIn); !s)
            return s.error();
        const Status saved = store.updateConnections([&record, &key](Dict& connections, QString&) {
            record.insert(connkeys::sortIndex, static_cast<qint64>(connections.size()));
            connections.insert(key, record);
            return Status();
        });
        if (!saved) {
            ConnectionSecrets::standard().removeAll(record);
            return saved.error();
        }
        return key;
    }

    const QString key = connectionKey;
    if (store.getConnectionWithKey(key).isEmpty())
        return unknownKey(signIn.uploadMethod, key);
    const Dict record{{connkeys::key, key}, {connkeys::uploadMethod, signIn.uploadMethod}};
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    for (const auto& [kind, value] : signIn.secrets)
        if (Status s = secrets.write(record, value, kind); !s)
            return s.error();
    const Status saved =
        store.updateConnections([&key, &signIn](Dict& connections, QString&) -> Status {
            if (!connections.contains(key))
                return unknownKey(signIn.uploadMethod, key);
            Dict stored = connections.value(key).toMap();
            for (auto it = signIn.fields.cbegin(); it != signIn.fields.cend(); ++it)
                stored.insert(it.key(), it.value());
            connections.insert(key, stored);
            return {};
        });
    if (!saved)
        return saved.error();
    return key;
}

} // namespace sv

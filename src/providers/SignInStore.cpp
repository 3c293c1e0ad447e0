#include "providers/SignInStore.h"

#include "store/ConnectionEditor.h"
#include "store/VXCoreDataService.h"

namespace sv {

Result<QString> storeSignIn(const QString& connectionKey, const SignInRecord& signIn) {
    QString key = connectionKey;
    if (key.isEmpty()) {
        NewConnection c;
        c.uploadMethod = signIn.uploadMethod;
        c.name = signIn.accountName.isEmpty()
                     ? signIn.displayName
                     : QStringLiteral("%1 (%2)").arg(signIn.displayName, signIn.accountName);
        c.fields = signIn.fields;
        auto created = ConnectionEditor::standard().create(c);
        if (!created)
            return created.error();
        key = *created;
    } else {
        const Status saved = VXCoreDataService::sharedInstance().updateConnections(
            [&key, &signIn](Dict& connections, QString&) -> Status {
                if (!connections.contains(key))
                    return Error{signIn.uploadMethod,
                                 3,
                                 QStringLiteral("No connection has the key %1.").arg(key),
                                 {}};
                Dict record = connections.value(key).toMap();
                for (auto it = signIn.fields.cbegin(); it != signIn.fields.cend(); ++it)
                    record.insert(it.key(), it.value());
                connections.insert(key, record);
                return {};
            });
        if (!saved)
            return saved.error();
    }
    const Dict record{{QStringLiteral("key"), key},
                      {QStringLiteral("uploadMethod"), signIn.uploadMethod}};
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    for (const auto& [kind, value] : signIn.secrets)
        if (Status s = secrets.write(record, value, kind); !s)
            return s.error();
    return key;
}

} // namespace sv

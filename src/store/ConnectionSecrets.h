#pragma once

// Naming and handling of the keyring items that hold connection secrets. Every item has the
// service "Skyvessel" and an account "connection-<key>-<suffix>"; several connection types share
// one suffix (the whole S3 family uses "s3", both SCP types "scp"). A secret is never stored in
// a connection record.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sv {

class Keyring;

enum class SecretKind {
    Primary,      // password, secret key, API key or access token
    Refresh,      // OAuth refresh token ("-refresh")
    TokenSecret,  // OAuth 1.0a token secret ("-secret", Flickr)
    SessionToken, // temporary session token (the former cloud service)
};

class ConnectionSecrets {
public:
    // The account suffix of a connection type ("" when the type keeps no secret).
    static QString suffixForType(const QString& uploadMethod);
    // "connection-<key>-<suffix>[-refresh|-secret]"; empty when the type has no such item.
    static QString account(const QString& connectionKey, const QString& uploadMethod,
                           SecretKind kind = SecretKind::Primary);
    // Every account a connection of this type may own.
    static QStringList allAccounts(const QString& connectionKey, const QString& uploadMethod);

    explicit ConnectionSecrets(Keyring& keyring);
    static ConnectionSecrets standard(); // over Keyring::shared()

    Result<std::optional<QString>> read(const Dict& record, SecretKind kind = SecretKind::Primary);
    // An empty secret deletes the item.
    Status write(const Dict& record, const QString& secret, SecretKind kind = SecretKind::Primary);
    // Removes every item of the connection; the first failure is returned, the rest still tried.
    Status removeAll(const Dict& record);

private:
    Keyring& m_keyring;
};

} // namespace sv

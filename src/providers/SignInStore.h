#pragma once

// Where a browser sign-in's result goes: the record fields into the connection with the given
// key (a new connection of the type when the key is empty, named after the account) and the
// tokens into the keyring under that connection. The tokens are written first: when the keyring
// refuses one, no new connection exists and a stored one keeps its fields. Shared by the
// providers that sign in through the browser.

#include "platform/Dict.h"
#include "platform/Error.h"
#include "store/ConnectionSecrets.h"

#include <QList>
#include <QPair>
#include <QString>

namespace sv {

struct SignInRecord {
    QString uploadMethod; // "imgur", "flickr", "pcloud"
    QString displayName;  // a new connection's name when there is no account name
    QString accountName;  // a new connection's name when not empty
    Dict fields;          // record fields (never a secret)
    QList<QPair<SecretKind, QString>> secrets;
};

// The name of a new connection: the account's name, else the provider's.
QString signInConnectionName(const SignInRecord& signIn);

// The connection's key, or the error (an unknown key, a keyring that refused a token).
Result<QString> storeSignIn(const QString& connectionKey, const SignInRecord& signIn);

} // namespace sv

#pragma once

// The per-install secret that keys the encrypted user defaults: three UUID strings joined by
// hyphens (110 characters). It is made at first start and kept in the keyring under the service
// "Skyvessel" and the account "application-secret"; it never appears in a file.

#include "platform/Error.h"

#include <QString>

namespace sv {

class Keyring;

inline const QString kApplicationSecretAccount = QStringLiteral("application-secret");

// A new secret of the stored form.
QString makeApplicationSecret();
bool isApplicationSecretForm(const QString& secret);

// Reads the install's secret, creating and storing one when the keyring has none. A keyring that
// cannot be reached, or a failed write, is an Error: a secret that was not kept must not be used,
// or everything encrypted with it would be lost at the next start.
Result<QString> loadOrCreateApplicationSecret(Keyring& keyring);

} // namespace sv

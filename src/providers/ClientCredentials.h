#pragma once

// The OAuth applications the sign-ins run as. Skyvessel ships no application of its own for the
// providers that need one (Dropbox, Google Drive, OneDrive, Box, Imgur): the user creates one in
// the provider's developer console and enters its client id, and where the provider issues one
// its secret. The client id is a setting (the provider's existing key, such as
// `onedriveClientId`); the secret lives in the keyring (service "Skyvessel", account
// "oauth-client-<provider>-secret"), with the older setting (`boxClientSecret`…) still read when
// the keyring holds none. The console's address is a setting with the provider's public value; a
// redirect that goes through a page of the user's own (Dropbox, Box) is the setting that page's
// address is kept in, with no value of its own.

#include "platform/Error.h"
#include "transports/ProviderHosts.h"

#include <QString>
#include <QStringList>

namespace sv::clientcredentials {

enum class SecretNeed { None, Optional, Required };

struct Provider {
    QString id;            // "onedrive"
    QString displayName;   // "OneDrive"
    QString idSetting;     // where the client id is kept
    QString secretSetting; // the older setting of the secret (empty: the provider has none)
    SecretNeed secret = SecretNeed::None;
    providerhosts::Host console; // the developer console's address
    // The setting of a redirect page the user provides (empty: the redirect is fixed).
    QString redirectSetting;
};

// The providers, by id: "dropbox", "drive2", "onedrive", "box", "imgur".
const Provider* find(const QString& id);
QStringList providers();

QString secretAccount(const QString& id); // "oauth-client-<id>-secret"

QString clientId(const QString& id);
// The keyring's secret, else the older setting; empty when neither holds one.
QString clientSecret(const QString& id);
// The address the provider must know as the application's redirect: the fixed one, or the
// redirect page's setting (empty when unset).
QString redirectAddress(const QString& id);
QString consoleAddress(const QString& id);

// Everything the sign-in needs is set: the client id, a required secret, the redirect page.
bool isComplete(const QString& id);

// Stores what the user entered: the client id (trimmed) as its setting, a non-empty secret in
// the keyring, a redirect page as its setting. A refused keyring write is the error and then
// nothing is changed.
Status store(const QString& id, const QString& clientId, const QString& secret,
             const QString& redirectPage = {});

} // namespace sv::clientcredentials

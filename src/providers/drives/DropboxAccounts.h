#pragma once

// The Dropbox accounts signed in to this application, keyed by account id (a connection's
// `dropbox_uid`), each with its client. A connection stores nothing but the id; the secrets live
// in the keyring (service "Skyvessel"): "dropbox-<uid>" holds the access token and its expiry as
// JSON ({"access_token": …, "expires_at": seconds since 1970 or 0}), "dropbox-<uid>-refresh"
// the refresh token. The ids alone (no secret) are the setting `dropboxAccounts`, a string array.
//
// The table is restored once from there (the application does it at start-up; otherwise the
// first look-up does) and follows the setting afterwards, so an account another process added
// or removed is seen at the next look-up. `clientWithToken` never sends anything: it answers the
// client of a known id, the same one for every connection of that account, and nothing for an
// empty or unknown id. A renewed access token is written back to the account's item by the
// client before it is used. Thread-safe.

#include "platform/Error.h"
#include "providers/drives/DropboxClient.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {

class Keyring;
class UserDefaults;

class DropboxAccounts {
public:
    inline static const QString kAccountsKey = QStringLiteral("dropboxAccounts");

    // The application's accounts: the shared keyring and the standard user defaults.
    static DropboxAccounts& shared();
    // Over a given keyring and defaults (tests); null for the shared ones.
    DropboxAccounts(Keyring* keyring, UserDefaults* defaults);

    static QString accessAccount(const QString& uid) { return QStringLiteral("dropbox-") + uid; }
    static QString refreshAccount(const QString& uid) { return accessAccount(uid) + "-refresh"; }

    // Loads every listed account whose items can be read; the first time only. An account whose
    // items are missing is left out (and logged); a keyring that cannot be read is the error.
    Status restore();
    // The ids of the setting, in the order added.
    QStringList uids() const;

    std::shared_ptr<DropboxClient> clientWithToken(const QString& uid);
    // After a sign-in: stores both items and the id; the account's client (the one it had
    // already, with the new tokens, when it was signed in before). A refused keyring write
    // changes nothing.
    Result<std::shared_ptr<DropboxClient>> add(const DropboxTokens& tokens);
    // Sign-out: the client, the id and both items go. Removing an unknown id succeeds.
    Status remove(const QString& uid);
    // The code exchange of a sign-in (with its PKCE verifier) and `add` of the account.
    Result<std::shared_ptr<DropboxClient>> signIn(const QString& code, const QString& codeVerifier,
                                                  const QString& redirectUri);

    // The access item's text and its reading (nothing when it is not ours).
    static QString accessItem(const DropboxTokens& tokens);
    static bool readAccessItem(const QString& text, DropboxTokens& tokens);

private:
    Keyring& keyring() const;
    UserDefaults& defaults() const;
    Result<std::optional<DropboxTokens>> load(const QString& uid) const;
    Status writeItems(const DropboxTokens& tokens, bool withRefresh);
    Status saveRenewal(const DropboxTokens& renewed);
    Status editIds(const std::function<void(QStringList&)>& edit);
    std::shared_ptr<DropboxClient> makeClient(const DropboxTokens& tokens);

    Keyring* m_keyring;
    UserDefaults* m_defaults;
    mutable std::mutex m_mutex;
    bool m_restored = false;
    QHash<QString, std::shared_ptr<DropboxClient>> m_clients;
};

} // namespace sv

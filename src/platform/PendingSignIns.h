#pragma once

// Browser sign-ins that come back through the application's URL scheme. Starting one gives a
// fresh "state" (and a PKCE verifier, for services that take one); the route's answer is
// accepted only with the state of a sign-in started here and not yet answered, so a link
// crafted elsewhere cannot sign the user in to someone else's account. One registry serves
// every sign-in; each route has at most one sign-in pending, which lapses after ten minutes.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <mutex>
#include <optional>

namespace sv {

class PendingSignIns {
public:
    struct SignIn {
        QString state;
        QString codeVerifier;  // 64 characters of the PKCE alphabet
        QString codeChallenge; // base64url (no padding) of the verifier's SHA-256
        QDateTime started;
    };

    static PendingSignIns& shared();

    // A new sign-in for the route ("/dub"), replacing one still pending there.
    SignIn begin(const QString& route);
    // The pending sign-in of the route when `state` is its state; it is used up either way
    // a state was given. Nothing for an unknown, repeated, lapsed or missing state.
    std::optional<SignIn> complete(const QString& route, const QString& state);
    bool isPending(const QString& route) const;

    static QString codeChallengeFor(const QString& verifier);

private:
    mutable std::mutex m_mutex;
    QHash<QString, SignIn> m_pending;
};

} // namespace sv

#pragma once

// The sign-ins waiting for their redirect. Whoever sends the user to a provider's sign-in page
// registers it here with a fresh `state`, the hosts the redirect may name (an accounts server
// that receives the code) and an expiry; the URL handler accepts a redirect only when it carries
// the `state` of a waiting sign-in of that provider, takes it (once) and hands the redirect's
// values to the sign-in's completion. Thread-safe.

#include "platform/Dict.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace sv {

struct PendingSignIn {
    QString provider;
    QString state;
    QStringList allowedHosts; // hosts a redirect may name for the code exchange; empty: none
    QDateTime expiry;
    std::function<void(const Dict& redirect)> completion; // may be empty
    QString codeVerifier; // PKCE: 64 characters of its alphabet, for sign-ins that send one
};

class PendingSignIns {
public:
    static PendingSignIns& shared();

    // Registers a sign-in with a fresh random state (returned); it waits `seconds` at most (or the
    // setting signInTimeoutSeconds when that is shorter).
    QString begin(const QString& provider, const QStringList& allowedHosts,
                  std::function<void(const Dict& redirect)> completion = {}, int seconds = 900);
    // Registers a sign-in with a fresh state and a PKCE code verifier; the challenge to send is
    // codeChallengeFor(result.codeVerifier).
    PendingSignIn beginWithCodeVerifier(const QString& provider, int seconds = 600);
    // Registers a sign-in whose state the provider chose (an OAuth 1.0a request token).
    void beginWithState(const QString& provider, const QString& state,
                        const QStringList& allowedHosts,
                        std::function<void(const Dict& redirect)> completion = {},
                        int seconds = 900);
    // A sign-in that learns its state only from a first request of its own (an OAuth 1.0a
    // request token) holds a reservation meanwhile, so that a cancel of the provider in between
    // also ends it. beginReserved registers it like beginWithState and uses the reservation up;
    // false, and nothing registered, when the provider was cancelled since.
    quint64 reserve(const QString& provider);
    bool beginReserved(quint64 reservation, const QString& provider, const QString& state,
                       const QStringList& allowedHosts,
                       std::function<void(const Dict& redirect)> completion = {},
                       int seconds = 900);
    // Gives up a reservation that will not be used (its first request failed).
    void release(quint64 reservation);
    // The waiting sign-in of this provider with exactly this state, removed; nothing when there
    // is none (or it expired).
    std::optional<PendingSignIn> take(const QString& provider, const QString& state);
    // Whether the sign-in of `provider` waiting with `state` wants its redirect handed to its
    // completion (a sign-in sheet) rather than to the provider's own code exchange.
    bool waitsForCompletion(const QString& provider, const QString& state);
    // Ends the sign-in of the provider waiting with `state`; whether it was there (also when it
    // had just expired).
    bool end(const QString& provider, const QString& state);
    // Ends every waiting sign-in and reservation of the provider; whether there was one (one
    // that expired and was not yet dropped counts).
    bool cancel(const QString& provider);
    // The S256 challenge of a verifier: base64url (no padding) of its SHA-256.
    static QString codeChallengeFor(const QString& verifier);
    // True when `host` is one of the sign-in's hosts (compared without case).
    static bool allowsHost(const PendingSignIn& signIn, const QString& host);

private:
    void dropExpired();
    void add(PendingSignIn signIn);
    std::mutex m_mutex;
    std::vector<PendingSignIn> m_pending;
    std::vector<std::pair<quint64, QString>> m_reserved; // reservation, provider
    quint64 m_lastReservation = 0;
};

} // namespace sv

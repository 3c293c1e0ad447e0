#pragma once

// One token refresh at a time per connection. Services that hand out a new refresh token with
// every refresh retire the one sent (OneDrive, Box): an upload and a deletion of the same
// connection that refreshed side by side would both send the stored token, and the loser's answer
// would be refused or, worse, store a pair the service has already retired. Every refresh of
// those clients runs under this lock and reads the refresh token from the keyring once it holds
// it, so the second one sends the token the first one stored.
//
// The lock is asynchronous: `run` starts `work` at once when the connection's lock is free, else
// after the running holder has released it (on the releasing thread). `work` calls the release it
// is given exactly once, from any thread; a second call does nothing.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <functional>
#include <optional>

namespace sv {

class TokenRefreshLock {
public:
    using Release = std::function<void()>;

    TokenRefreshLock() = delete;
    static void run(const QString& connectionKey, std::function<void(Release release)> work);
    // Whether a refresh of the connection holds the lock now, and how many wait for it (tests).
    static bool isHeld(const QString& connectionKey);
    static int waiting(const QString& connectionKey);

    // Inside the lock: the refresh token the keyring holds for the connection now (a holder
    // before this one may have replaced the one a client was made with); empty when none.
    static QString storedRefreshToken(const Dict& record);
    // Stores a renewed pair in the keyring; the error names the service ("Box", "OneDrive").
    static std::optional<Error> storeRenewedTokens(const Dict& record, const QString& access,
                                                   const QString& refresh, const QString& service);
};

} // namespace sv

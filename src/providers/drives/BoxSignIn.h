#pragma once

// The Box sign-in in the user's browser (OAuth 2 authorization code): the authorization page
// of Box's account host with the client id (setting boxClientId), the redirect page (setting
// boxRedirectUrl, which sends the browser on to "skyvessel5:///box?…") and a fresh `state`,
// every value percent-encoded, registered as a pending sign-in. A redirect counts only with
// that state (redirect() drops any other before a request is made); its code is exchanged
// through BoxClient::code, the account's login read with `me`, and both tokens go to the keyring
// ("connection-<key>-box", "-box-refresh"), the login to the record's `box_email`. Without a
// connection key a new Box connection is made, named after the login ("Box" without one).

#include "platform/AlertService.h"
#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <functional>

namespace sv::boxsignin {

inline const QString kProvider = QStringLiteral("box");
inline const QString kRedirectUrl = QStringLiteral("boxRedirectUrl");
// The error code of a refusal that Box itself described on the redirect.
constexpr int kProviderRefused = 1;

// (the connection's key, or the error); on the main queue.
using Completion = std::function<void(const Result<QString>& connectionKey)>;

// The authorization address that was opened, or the error.
Result<QString> start(const QString& connectionKey, Completion completion = {});

// A redirect's values (query or fragment: code, state, error, error_description): handed to
// the waiting sign-in with that state; false when there is none (nothing is sent).
bool redirect(const Dict& values);

// What the user is shown for a failed sign-in: Box's own text for a refusal on its page, else
// "Unable to sign in to Box. Please try again or contact the support." with the error.
Alert failureAlert(const Error& error);

} // namespace sv::boxsignin

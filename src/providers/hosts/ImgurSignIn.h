#pragma once

// The Imgur sign-in in the user's browser: the authorize page of Imgur's implicit grant
// (response_type=token) with a fresh `state`, registered as a pending sign-in, opened through
// the browser service. The redirect "skyvessel-imgur://…#access_token=…&state=…" counts only
// with that state (the URL scheme handler checks it); its values are percent-decoded, both
// tokens go to the keyring ("connection-<key>-imgur", "-imgur-refresh") and the account name to
// the record's `imgur_username`. Without a connection key a new Imgur connection is made.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <functional>

namespace sv::imgursignin {

// (the connection's key, or the error)
using Completion = std::function<void(const Result<QString>& connectionKey)>;

// The authorize address that was opened, or the error.
Result<QString> start(const QString& connectionKey, Completion completion = {});

// What the redirect's values do (exposed for tests): stores the sign-in for the connection.
Result<QString> finish(const QString& connectionKey, const Dict& redirect);

} // namespace sv::imgursignin

#pragma once

// The Zoho WorkDrive sign-in in the user's browser: the authorization page with a fresh `state`,
// registered as a pending sign-in whose redirect may name only the accounts servers of the
// allow-list. The redirect "skyvessel5:///zoho?code=…&accounts-server=…&state=…" counts only
// with that state (the URL scheme handler checks it before anything is sent); the code is then
// exchanged at that accounts server, both tokens go to the keyring ("connection-<key>-zoho",
// "-zoho-refresh") and the record gets `zoho_domain`, `zoho_apiDomain` and `zoho_expiry`.
// Without a connection key a new Zoho WorkDrive connection is made.

#include "platform/Error.h"
#include "providers/drives/ZohoWorkDriveService.h"

#include <QString>
#include <functional>

namespace sv::zohosignin {

// (the connection's key, or the error); on the main queue.
using Completion = std::function<void(const Result<QString>& connectionKey)>;

// The authorization address that was opened, or the error.
Result<QString> start(const QString& connectionKey, Completion completion = {});

// What a successful exchange does (exposed for tests): stores the sign-in for the connection.
Result<QString> finish(const QString& connectionKey, const ZohoTokens& tokens);

} // namespace sv::zohosignin

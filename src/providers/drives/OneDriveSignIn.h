#pragma once

// The OneDrive sign-in in the user's browser: the authorization page with a fresh `state` and
// a PKCE S256 challenge, registered as a pending sign-in. The redirect
// "skyvessel5:///onedrive?code=…&state=…" counts only with that state; the code is then
// exchanged together with the verifier, the account's principal name is read, both tokens go to
// the keyring ("connection-<key>-onedrive", "-onedrive-refresh") and then the record gets
// `onedrive_email`. Without a connection key a new OneDrive connection is made, named after the
// account ("OneDrive" when the name is empty). A failure's message is the reason alone (what
// Microsoft or the exchange said), for the text under the page's alert title.

#include "platform/Error.h"

#include <QString>
#include <functional>

namespace sv::onedrivesignin {

// (the connection's key, or the error); on the main queue.
using Completion = std::function<void(const Result<QString>& connectionKey)>;

// The authorization address for a sign-in with this state and challenge.
QString authorizationUrl(const QString& state, const QString& codeChallenge);

// Opens the authorization page; the address that was opened, or the error.
Result<QString> start(const QString& connectionKey, Completion completion = {});

// Ends every waiting sign-in without a report: a redirect that comes later is refused.
void cancel();

// The redirect's values (from the URL scheme handler): a state that no sign-in waits for is
// refused before anything is sent. Returns whether a waiting sign-in took it.
bool handleRedirect(const QString& code, const QString& state, const QString& errorDescription);

// Stores a finished sign-in: the keyring first, then the record; the connection's key.
Result<QString> store(const QString& connectionKey, const QString& email,
                      const QString& accessToken, const QString& refreshToken);

// Signing out forgets both tokens; the record stays.
Status signOut(const QString& connectionKey);

} // namespace sv::onedrivesignin

#pragma once

// The Dropbox sign-in in the user's browser: the authorization page with a PKCE S256 challenge,
// a fresh `state`, the redirect page (setting dropboxRedirectUrl, which sends the browser on to
// "skyvessel5:///dropbox?…") and the application's scopes, registered as a pending sign-in. A
// redirect counts only with that state (redirect() drops any other before a request is made);
// its code is exchanged with the verifier, the account goes into the Dropbox account store, and
// the result is posted as `DropboxStatusUpdate` with the userInfo {"kind": 0 success, 1 error,
// 2 cancelled by the user; "uid", "email" on success; "error" and "fromDropbox" on an error,
// the latter true when the text is Dropbox's answer rather than a failure before Dropbox was
// reached}.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>

namespace sv::dropboxsignin {

inline const QString kProvider = QStringLiteral("dropbox");
inline const QString kRedirectUrl = QStringLiteral("dropboxRedirectUrl");
enum Kind { Success = 0, Failure = 1, Cancelled = 2 };

// The scopes asked for, in this order.
QStringList scopes();

// The authorization address that was opened, or the error.
Result<QString> start();

// A redirect's values (code, state, error, error_description); false when no sign-in waits
// with that state (nothing is sent). The exchange runs on a transfer thread.
bool redirect(const Dict& values);

} // namespace sv::dropboxsignin

#pragma once

// The Google Drive sign-in in the user's browser: a one-shot loopback listener (LoopbackRedirect)
// receives the redirect, which counts only with the pending sign-in's `state`; PKCE S256. The
// code is exchanged with its verifier, both tokens go to the keyring ("connection-<key>-drive2-at",
// "-drive2-rt"), then the record is stored, named "Google Drive". Without a connection key a new
// connection is made. One sign-in waits at a time: starting another, or `cancel()`, ends the
// waiting one at once; it also ends 60 seconds after it began.

#include "platform/Error.h"

#include <QString>
#include <functional>

namespace sv::googledrivesignin {

// The error code of a sign-in that was not answered within the 60 seconds.
inline constexpr int kTimedOutCode = 408;

// (the connection's key, or the error; a cancelled sign-in reports nothing); on the main queue.
using Completion = std::function<void(const Result<QString>& connectionKey)>;

// Opens the authorization page; the address that was opened, or the error.
Result<QString> start(const QString& connectionKey, Completion completion = {});
void cancel();
bool isWaiting();

// Stores a finished sign-in: the keyring first, then the record; the connection's key.
Result<QString> store(const QString& connectionKey, const QString& accessToken,
                      const QString& refreshToken);

} // namespace sv::googledrivesignin

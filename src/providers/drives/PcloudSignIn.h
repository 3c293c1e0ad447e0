#pragma once

// The pCloud sign-in in the user's browser (OAuth 2 implicit grant): the authorize page with
// the application's client id, the redirect "skyvessel-pcloud://" and a fresh `state`,
// registered as a pending sign-in. The `PcloudStatusUpdate` that the URL scheme handler posts
// for a redirect with that state (and only that one) finishes it: the redirect's values are
// percent-decoded, its `hostname` must be one of pCloud's API hosts (the setting
// pcloudApiHosts), since every later upload goes there, and the account's e-mail address is
// read from that host. The token goes to the keyring ("connection-<key>-pcloud"), the address
// and host to the record's `pcloud_userid` and `pcloud_hostname`. Without a connection key a
// new pCloud connection is made.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <functional>

namespace sv::pcloudsignin {

// (the connection's key, or the error); runs on a transfer thread or the main queue.
using Completion = std::function<void(const Result<QString>& connectionKey)>;

// The authorize address that was opened, or the error.
Result<QString> start(const QString& connectionKey, Completion completion = {});

// What a redirect's values do (exposed for tests): checks them, reads the account's address and
// stores the sign-in.
void finish(const QString& connectionKey, const Dict& redirect, Completion completion);

} // namespace sv::pcloudsignin

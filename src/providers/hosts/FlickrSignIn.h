#pragma once

// The Flickr sign-in in the user's browser (OAuth 1.0a): a request token for the callback
// "skyvessel-flickr://callback" is fetched and registered as the pending sign-in's state, the
// authorize page for it (perms=delete) is opened, and the `FlickrStatusUpdate` that the URL
// scheme handler posts for a callback carrying that request token (and only that one) has the
// access token fetched with the verifier. The access token and its secret go to the keyring
// ("connection-<key>-flickr", "-flickr-secret"), the user name and id to the record's
// `flickr_username` and `flickr_userid`. Without a connection key a new Flickr connection is
// made. The authorize page is logged without its query, which carries the request token.
// A cancel of the provider's pending sign-ins while the request token is fetched ends the
// sign-in (kCancelled): nothing is registered and no browser opens.

#include "platform/Error.h"

#include <QString>
#include <functional>

namespace sv::flickrsignin {

// (the connection's key, or the error); runs on a transfer thread.
using Completion = std::function<void(const Result<QString>& connectionKey)>;

constexpr int kCancelled = 5;

// Starts the sign-in; the error when the application's Flickr key is not set. Later failures
// (the request token, the browser, the access token) reach the completion.
Status start(const QString& connectionKey, Completion completion = {});

} // namespace sv::flickrsignin

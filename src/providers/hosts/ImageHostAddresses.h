#pragma once

// The addresses of the image hosts and of Imgur's sign-in, one setting each (standard user
// defaults) with the host's public address as its default, so tests point them at loopback.
// The Imgur client id, client secret and RapidAPI key are settings without a value here.

#include "transports/ProviderHosts.h"

#include <QString>

namespace sv::hostaddresses {

using Address = providerhosts::Host;

const Address& imgbbApi();      // POST /1/upload
const Address& vgy();           // POST /upload
const Address& lensdump();      // POST /api/1/upload
const Address& imgurApi();      // /oauth2/…, /3/image
const Address& imgurPage();     // the page host of an uploaded image
const Address& horizonApi();    // /upload, /chunk, /finish, /auth/upload_key
const Address& imgurRapidApi(); // the RapidAPI gateway; its key goes only to this host

// Settings without a default.
inline const QString kImgurClientId = QStringLiteral("imgurClientId");
inline const QString kImgurClientSecret = QStringLiteral("imgurClientSecret");
inline const QString kImgurRapidApiKey = QStringLiteral("imgurRapidApiKey");

// The setting's value, or its default when unset or empty; a trailing "/" is dropped.
inline QString value(const Address& address) {
    return providerhosts::value(address);
}
QString setting(const QString& key);

} // namespace sv::hostaddresses

#pragma once

// The addresses of the image hosts and of Imgur's sign-in, one setting each (standard user
// defaults) with the host's public address as its default, so tests point them at loopback.
// The Imgur client id, client secret and RapidAPI key and the Flickr API key and shared secret
// are settings without a value here.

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
const Address& flickrOAuth();   // /request_token, /authorize, /access_token
const Address& flickrUpload();  // the photo upload (POST, multipart)
const Address& flickrRest();    // the REST methods (POST, form-encoded)

// Settings without a default.
inline const QString kImgurClientId = QStringLiteral("imgurClientId");
inline const QString kImgurClientSecret = QStringLiteral("imgurClientSecret");
inline const QString kImgurRapidApiKey = QStringLiteral("imgurRapidApiKey");
// The application's Flickr API key (32 hexadecimal digits) and its shared secret (16).
inline const QString kFlickrApiKey = QStringLiteral("flickrApiKey");
inline const QString kFlickrSharedSecret = QStringLiteral("flickrSharedSecret");

// The setting's value, or its default when unset or empty; a trailing "/" is dropped.
inline QString value(const Address& address) {
    return providerhosts::value(address);
}
QString setting(const QString& key);

} // namespace sv::hostaddresses

#pragma once

// The addresses of the object-store services, one setting each (standard user defaults) with
// the service's real address as its default, so a test or a private deployment can point a
// connection type somewhere else. Values are read at every upload.

#include <QString>

namespace sv::providerhosts {

// Key and default of each setting.
struct Host {
    QString key;
    QString defaultValue;
};

// "https://%1.blob.core.windows.net": the Blob service of an account, "%1" the account name.
const Host& azureBlobEndpoint();
// The B2 API host that authorizes accounts ("https://api.backblazeb2.com").
const Host& b2ApiUrl();
// Bunny's main storage host, without scheme ("storage.bunnycdn.com"); regions put their code
// and a dot in front.
const Host& bunnyStorageHost();
// Rackspace's version 1.0 authentication bases for the US and London.
const Host& rackspaceUsAuthUrl();
const Host& rackspaceUkAuthUrl();
// Google Cloud Storage: the JSON API base, the OAuth token endpoint of service accounts and the
// public download base.
const Host& googleApisUrl();
const Host& googleTokenUrl();
const Host& googleStorageUrl();

// The global Amazon S3 endpoint host, and Filebase's S3 endpoint host (no scheme).
const Host& s3GlobalHost();
const Host& filebaseHost();

// The setting's value, or its default when it is not set or empty. A trailing "/" is dropped.
QString value(const Host& host);

} // namespace sv::providerhosts

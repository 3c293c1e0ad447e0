#include "transports/ProviderHosts.h"

#include "platform/UserDefaults.h"

namespace sv::providerhosts {

namespace {
Host host(const char* key, const char* value) {
    return {QString::fromLatin1(key), QString::fromLatin1(value)};
}
} // namespace

const Host& s3GlobalHost() {
    static const Host h = host("hostS3Global", "s3.amazonaws.com");
    return h;
}
const Host& filebaseHost() {
    static const Host h = host("hostFilebaseS3", "s3.filebase.com");
    return h;
}
const Host& azureBlobEndpoint() {
    static const Host h = host("hostAzureBlobEndpoint", "https://%1.blob.core.windows.net");
    return h;
}
const Host& b2ApiUrl() {
    static const Host h = host("hostB2ApiUrl", "https://api.backblazeb2.com");
    return h;
}
const Host& bunnyStorageHost() {
    static const Host h = host("hostBunnyStorage", "storage.bunnycdn.com");
    return h;
}
const Host& rackspaceUsAuthUrl() {
    static const Host h = host("hostRackspaceUsAuth", "https://auth.api.rackspacecloud.com");
    return h;
}
const Host& rackspaceUkAuthUrl() {
    static const Host h = host("hostRackspaceUkAuth", "https://lon.auth.api.rackspacecloud.com");
    return h;
}
const Host& googleApisUrl() {
    static const Host h = host("hostGoogleApis", "https://www.googleapis.com");
    return h;
}
const Host& googleTokenUrl() {
    static const Host h = host("hostGoogleOAuthToken", "https://oauth2.googleapis.com/token");
    return h;
}
const Host& googleStorageUrl() {
    static const Host h = host("hostGoogleStorage", "https://storage.googleapis.com");
    return h;
}

QString value(const Host& host) {
    QString v = UserDefaults::standard().stringForKey(host.key).trimmed();
    if (v.isEmpty())
        v = host.defaultValue;
    while (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}

} // namespace sv::providerhosts

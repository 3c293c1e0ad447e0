#include "providers/hosts/ImageHostAddresses.h"

#include "platform/UserDefaults.h"

namespace sv::hostaddresses {

namespace {
Address address(const char* key, const char* value) {
    return {QString::fromLatin1(key), QString::fromLatin1(value)};
}
} // namespace

const Address& imgbbApi() {
    static const Address a = address("hostImgbbApi", "https://api.imgbb.com");
    return a;
}
const Address& vgy() {
    static const Address a = address("hostVgy", "https://vgy.me");
    return a;
}
const Address& lensdump() {
    static const Address a = address("hostLensdump", "https://lensdump.com");
    return a;
}
const Address& imgurApi() {
    static const Address a = address("hostImgurApi", "https://api.imgur.com");
    return a;
}
const Address& imgurPage() {
    static const Address a = address("hostImgurPage", "https://imgur.com");
    return a;
}
const Address& horizonApi() {
    static const Address a = address("hostHorizonApi", "https://api.horizon.example");
    return a;
}
const Address& imgurRapidApi() {
    static const Address a = address("hostImgurRapidApi", "https://imgur-apiv3.p.rapidapi.com");
    return a;
}

const Address& flickrOAuth() {
    static const Address a = address("hostFlickrOAuth", "https://www.flickr.com/services/oauth");
    return a;
}
const Address& flickrUpload() {
    static const Address a = address("hostFlickrUpload", "https://up.flickr.com/services/upload");
    return a;
}
const Address& flickrRest() {
    static const Address a = address("hostFlickrRest", "https://api.flickr.com/services/rest");
    return a;
}

QString setting(const QString& key) {
    return UserDefaults::standard().stringForKey(key);
}

} // namespace sv::hostaddresses

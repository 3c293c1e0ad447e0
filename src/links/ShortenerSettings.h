#pragma once

// Where the shortener services live and what signs their requests. Each is a plain setting
// with the service's real address as its default, so a test (or a user behind a proxy) can
// point it elsewhere; an empty or absent value reads as the default.

#include <QString>

namespace sv::shortener {

struct Setting {
    const char* key;
    const char* fallback;
};

// The maker's short-link service: scheme and host of its endpoint, and its own link host.
inline constexpr Setting kTezloEndpoint{"tezloShortenerEndpoint", "https://tezlo.link"};
inline constexpr Setting kTezloDefaultHost{"tezloShortenerDefaultHost", "tezlo.link"};
// Signs the requests to the maker's services; shared with them, never logged.
inline constexpr Setting kTezloSigningConstant{"tezloSigningConstant",
                                               "A9D81AB4-4FAD-4760-937C-28E1F0C13AE6"};
// The maker's access-restriction service (scheme and host) and its knowledge base.
inline constexpr Setting kSafeEndpoint{"accessRestrictionEndpoint", "https://safe.tezlo.link"};
inline constexpr Setting kKnowledgeBase{"knowledgeBaseUrl", "https://help.tezlo.link"};

// The fixed services: API base (scheme and host) and default short-link domain.
inline constexpr Setting kRebrandlyApi{"rebrandlyApiEndpoint", "https://api.rebrandly.com"};
inline constexpr Setting kRebrandlyDomain{"rebrandlyDefaultDomain", "rebrand.ly"};
inline constexpr Setting kBitlyApi{"bitlyApiEndpoint", "https://api-ssl.bitly.com"};
inline constexpr Setting kBitlyDomain{"bitlyDefaultDomain", "bit.ly"};
inline constexpr Setting kShortioApi{"shortioApiEndpoint", "https://api.short.io"};
inline constexpr Setting kKuttApi{"kuttApiEndpoint", "https://kutt.it"};
inline constexpr Setting kTinyurlApi{"tinyurlApiEndpoint", "https://api.tinyurl.com"};
inline constexpr Setting kTinyurlDomain{"tinyurlDefaultDomain", "tinyurl.com"};
inline constexpr Setting kDubApi{"dubApiEndpoint", "https://api.dub.co"};
inline constexpr Setting kDubDomain{"dubDefaultDomain", "dub.sh"};
// The Dub sign-in: its web host, the application's registration (given with the installation,
// never logged) and the maker's page that sends the browser back to the URL scheme.
inline constexpr Setting kDubWeb{"dubWebEndpoint", "https://app.dub.co"};
inline constexpr Setting kDubClientId{"dubClientId", ""};
inline constexpr Setting kDubClientSecret{"dubClientSecret", ""};
inline constexpr Setting kDubRedirect{"dubRedirectUrl", "https://skyvessel.app/dub/"};

// The value of a setting, or its default when unset or empty.
QString value(const Setting& setting);
// What proves a request to the maker's services comes from this application: the lower-case
// hexadecimal MD5 of the signing constant followed by the Unix time text.
QString makerSignature(const QString& timestamp);

} // namespace sv::shortener

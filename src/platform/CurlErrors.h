#pragma once

// The user-facing Error for a libcurl transfer that failed, by its CURLcode.

#include "platform/Error.h"

#include <QString>
#include <curl/curl.h>

namespace sv {

// Host and port of `url` for messages; never its path or query, which may carry signatures.
QString hostLabel(const QString& url);

// `detail` is libcurl's error text, `osError` its CURLINFO_OS_ERRNO; `connected` tells a
// connect time-out from one after the request was sent.
Error curlTransportError(CURLcode code, const QString& url, const QString& detail, long osError,
                         bool connected, int connectTimeoutSeconds);

} // namespace sv

#pragma once

// The one HTTP(S) client of the application, on libcurl.
//
// - Time-outs are inactivity time-outs: a transfer fails when nothing was sent or received for
//   `idleTimeoutSeconds`; a slow transfer that keeps moving never times out, however long it
//   takes. A server that only trickles (fewer bytes moved, both ways together, than one a second
//   over a window as long as the idle limit; LowSpeedWatch) is ended as well. Connecting (name
//   look-up, TCP, TLS) has its own limit.
// - TLS certificates and host names are always verified; an extra CA bundle (for test servers
//   with their own certificates) adds to the system's trust, never replaces it.
// - HTTP/2 is used where a TLS server offers it; connections are reused per thread.
// - Redirects are followed for GET and HEAD unless told otherwise. On a redirect to another
//   origin, Authorization, Cookie, Host and every header whose name marks it as a credential
//   (…key…, …token…, …secret…, …signature…, …auth…, …credential…, …password…, …session…)
//   are dropped.
// - An HTTP error status is a response, not an Error. Errors are transport failures
//   (HttpErrorCode), with messages the user can act on.
// - Nothing about requests is logged except the method, host and failure message.
//
// perform() blocks and belongs on a background queue; performAsync() runs on the low-priority
// global queue and calls back there. A client is a small value; copies share its CA bundle.
// Every method is safe to call from any thread.

#include "platform/Error.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

struct HttpClientSettings {
    int connectTimeoutSeconds = 30;
    int idleTimeoutSeconds = 60;
    // PEM certificates trusted in addition to the system's. Empty: none.
    QString extraCaBundlePath;
    bool followRedirects = true; // for GET and HEAD; RedirectPolicy overrides per request
    int maxRedirects = 10;

    // The defaults, with the extra CA bundle taken from $SV_EXTRA_CA_BUNDLE when set.
    static HttpClientSettings defaults();
};

class HttpClient {
public:
    using Completion = std::function<void(Result<HttpResponse>)>;

    HttpClient();
    explicit HttpClient(HttpClientSettings settings);

    const HttpClientSettings& settings() const { return m_settings; }

    Result<HttpResponse> perform(const HttpRequest& request) const;
    void performAsync(HttpRequest request, Completion completion) const;

    // Whether a redirect answer to `method` is followed under `policy` and these settings.
    static bool followsRedirect(const QByteArray& method, RedirectPolicy policy,
                                const HttpClientSettings& settings);

private:
    struct CaBundle;

    HttpClientSettings m_settings;
    std::shared_ptr<CaBundle> m_caBundle;
};

} // namespace sv

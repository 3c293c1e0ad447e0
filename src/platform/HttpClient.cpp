#include "platform/HttpClient.h"

#include "platform/CurlHttpTransfer.h"
#include "platform/CurlRuntime.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QFile>
#include <QUrl>
#include <mutex>
#include <optional>

namespace sv {

namespace {

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& u) {
        return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                           : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && defaultPort(a) == defaultPort(b);
}

// Headers that identify or authorise the caller at the first origin and must not reach another.
bool isCredentialHeader(const QByteArray& name) {
    const QByteArray n = name.toLower();
    if (n == "host" || n == "cookie" || n == "authorization" || n == "proxy-authorization")
        return true;
    for (const char* word :
         {"auth", "token", "secret", "key", "signature", "credential", "password", "session"})
        if (n.contains(word))
            return true;
    return false;
}

} // namespace

// The PEM bundle handed to libcurl when an extra CA file is set: the system bundle followed by
// the extra certificates, read once per client (and its copies).
struct HttpClient::CaBundle {
    std::once_flag once;
    std::optional<Result<QByteArray>> pem;
};

HttpClientSettings HttpClientSettings::defaults() {
    HttpClientSettings settings;
    settings.extraCaBundlePath = qEnvironmentVariable("SV_EXTRA_CA_BUNDLE");
    return settings;
}

HttpClient::HttpClient()
    : HttpClient(HttpClientSettings::defaults()) {}

HttpClient::HttpClient(HttpClientSettings settings)
    : m_settings(std::move(settings))
    , m_caBundle(std::make_shared<CaBundle>()) {
    curl::ensureInitialised();
}

bool HttpClient::followsRedirect(const QByteArray& method, RedirectPolicy policy,
                                 const HttpClientSettings& settings) {
    switch (policy) {
    case RedirectPolicy::Never:
        return false;
    case RedirectPolicy::Always:
        return true;
    case RedirectPolicy::Default:
        break;
    }
    return settings.followRedirects && (method == "GET" || method == "HEAD");
}

Result<HttpResponse> HttpClient::perform(const HttpRequest& request) const {
    QByteArray caBundle;
    if (!m_settings.extraCaBundlePath.isEmpty()) {
        std::call_once(m_caBundle->once, [&] {
            QFile extra(m_settings.extraCaBundlePath);
            if (!extra.open(QIODevice::ReadOnly)) {
                m_caBundle->pem = Result<QByteArray>(makeError(
                    kHttpErrorDomain, HttpErrorTls,
                    QStringLiteral("The trusted certificates in %1 could not be read: %2.")
                        .arg(m_settings.extraCaBundlePath, extra.errorString())));
                return;
            }
            QByteArray pem;
            QFile system(QFile::decodeName(curl::defaultCaBundlePath()));
            if (!system.fileName().isEmpty() && system.open(QIODevice::ReadOnly))
                pem = system.readAll() + '\n';
            m_caBundle->pem = Result<QByteArray>(pem + extra.readAll());
        });
        if (!*m_caBundle->pem)
            return m_caBundle->pem->error();
        caBundle = m_caBundle->pem->value();
    }

    HttpRequest hop = request;
    for (int redirects = 0;; ++redirects) {
        const bool follow = followsRedirect(hop.method, hop.redirects, m_settings) &&
                            redirects < m_settings.maxRedirects;
        Result<CurlHttpExchange> exchange =
            CurlHttpTransfer(hop, m_settings, caBundle, follow).run();
        if (!exchange) {
            const Error& e = exchange.error();
            if (e.code != HttpErrorCancelled)
                SV_LOG_WARNING(
                    QStringLiteral("HTTP %1 to %2 failed: %3")
                        .arg(QString::fromLatin1(hop.method), QUrl(hop.url).host(), e.message));
            return e;
        }
        HttpResponse& response = exchange.value().response;
        response.redirectCount = redirects;
        const QString& next = exchange.value().redirectUrl;
        if (!isRedirectStatus(response.status) || next.isEmpty() ||
            !followsRedirect(hop.method, hop.redirects, m_settings))
            return std::move(response);
        if (redirects >= m_settings.maxRedirects)
            return makeError(kHttpErrorDomain, HttpErrorTooManyRedirects,
                             QStringLiteral("The server %1 redirected the request more than %2 "
                                            "times.")
                                 .arg(QUrl(request.url).host())
                                 .arg(m_settings.maxRedirects));
        const QUrl from(hop.url), to(next);
        const QString scheme = to.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return std::move(response);

        hop.requestTarget.clear(); // it named the first address
        const bool keepsMethod = response.status == 307 || response.status == 308;
        if (keepsMethod && hop.body.kind() == HttpBody::Kind::Stream)
            return std::move(response); // a stream cannot be sent a second time
        if (!keepsMethod && hop.method != "HEAD" &&
            (response.status == 303 || hop.method == "POST")) {
            hop.method = "GET";
            hop.body = HttpBody();
            hop.headers.remove("Content-Type");
            hop.headers.remove("Content-Length");
            hop.headers.remove("Transfer-Encoding");
        }
        if (!sameOrigin(from, to)) {
            HttpHeaders kept;
            for (const auto& [name, value] : hop.headers.fields())
                if (!isCredentialHeader(name))
                    kept.add(name, value);
            hop.headers = kept;
        }
        hop.url = next;
        if (hop.cancel && hop.cancel->isCancelled())
            return makeError(kHttpErrorDomain, HttpErrorCancelled,
                             QStringLiteral("The transfer was cancelled."));
    }
}

void HttpClient::performAsync(HttpRequest request, Completion completion) const {
    dispatch::global(dispatch::QoS::Low, [client = *this, request = std::move(request),
                                          completion = std::move(completion)] {
        Result<HttpResponse> result = client.perform(request);
        if (completion)
            completion(std::move(result));
    });
}

} // namespace sv

#include "platform/CurlErrors.h"

#include "platform/HttpError.h"

#include <QUrl>
#include <cerrno>
#include <cstring>

namespace sv {

QString hostLabel(const QString& url) {
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty())
        return QStringLiteral("the server");
    return u.port() >= 0 ? QStringLiteral("%1:%2").arg(u.host()).arg(u.port()) : u.host();
}

Error curlTransportError(CURLcode code, const QString& url, const QString& why, long osError,
                         bool connected, int connectTimeoutSeconds) {
    const QString host = hostLabel(url);
    const auto error = [&](int httpCode, const QString& message) {
        return makeError(kHttpErrorDomain, httpCode, message,
                         {{QStringLiteral("host"), host},
                          {QStringLiteral("curlCode"), int(code)},
                          {QStringLiteral("detail"), why}});
    };
    // What the server sent back cannot be read as an answer to the request.
    const auto unreadable = [&] {
        return error(
            HttpErrorFailed,
            QStringLiteral("The answer of the server %1 could not be read (%2).").arg(host, why));
    };
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The address was checked before the request, so once connected this is libcurl
        // refusing an answer without a status line ("HTTP/0.9").
        if (connected)
            return unreadable();
        [[fallthrough]];
    case CURLE_URL_MALFORMAT:
        return error(HttpErrorInvalidRequest,
                     QStringLiteral("The request's address is not a valid http or https address."));
    case CURLE_COULDNT_RESOLVE_HOST:
        return error(HttpErrorCannotResolveHost,
                     QStringLiteral("The server could not be reached: the host name %1 could not "
                                    "be found.")
                         .arg(QUrl(url).host()));
    case CURLE_COULDNT_RESOLVE_PROXY:
        return error(HttpErrorCannotResolveHost,
                     QStringLiteral("The server could not be reached: the proxy's host name could "
                                    "not be found."));
    case CURLE_COULDNT_CONNECT: {
        if (osError == ECONNREFUSED)
            return error(HttpErrorCannotConnect,
                         QStringLiteral("The server could not be reached: %1 refused the "
                                        "connection.")
                             .arg(host));
        return error(
            HttpErrorCannotConnect,
            QStringLiteral("The server could not be reached: could not connect to %1 (%2).")
                .arg(host, osError ? QString::fromLocal8Bit(std::strerror(int(osError))) : why));
    }
    case CURLE_OPERATION_TIMEDOUT:
        if (!connected)
            return error(HttpErrorCannotConnect,
                         QStringLiteral("The server could not be reached: connecting to %1 timed "
                                        "out after %2 seconds.")
                             .arg(host)
                             .arg(connectTimeoutSeconds));
        return error(HttpErrorTimedOut,
                     QStringLiteral("The server %1 stopped responding.").arg(host));
    case CURLE_PEER_FAILED_VERIFICATION:
        return error(HttpErrorTlsVerification,
                     QStringLiteral("The secure connection to %1 failed: certificate verification "
                                    "failed (%2).")
                         .arg(host, why));
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return error(HttpErrorTls,
                     QStringLiteral("The trusted certificates could not be loaded (%1).").arg(why));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return error(HttpErrorTls,
                     QStringLiteral("The secure connection to %1 could not be established (%2).")
                         .arg(host, why));
    case CURLE_GOT_NOTHING:
        return error(HttpErrorConnectionLost,
                     QStringLiteral("The connection to %1 was closed before the server answered.")
                         .arg(host));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return error(HttpErrorConnectionLost,
                     QStringLiteral("The connection to %1 was lost before the transfer was "
                                    "complete (%2).")
                         .arg(host, why));
    case CURLE_SEND_FAIL_REWIND:
        return error(HttpErrorFailed,
                     QStringLiteral("The request to %1 had to be sent again, but its data cannot "
                                    "be read a second time.")
                         .arg(host));
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return unreadable();
    default:
        return error(HttpErrorFailed,
                     QStringLiteral("The request to %1 failed: %2.").arg(host, why));
    }
}

} // namespace sv

#pragma once

// One HTTP request as the caller wants it sent. Exactly the given headers are sent, in their
// order and spelling, plus what the framing needs (Host unless given, Content-Length or
// Transfer-Encoding, and the multipart Content-Type with its boundary for forms).

#include "platform/CancelToken.h"
#include "platform/HttpBody.h"
#include "platform/HttpHeaders.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace sv {

struct TransferProgress {
    qint64 uploaded = 0;
    qint64 uploadTotal = 0; // 0 when unknown
    qint64 downloaded = 0;
    qint64 downloadTotal = 0; // 0 when unknown
};

// Called on the transfer thread whenever the counts change; returning false cancels.
using ProgressCallback = std::function<bool(const TransferProgress&)>;

enum class RedirectPolicy {
    Default, // the client's setting (by default: follow for GET and HEAD only)
    Never,
    Always, // any method; a 303, or a 301/302 answer to a POST, continues as a GET without body
};

struct HttpRequest {
    QByteArray method = "GET";
    QString url; // sent as given: already percent-encoded, "." and ".." segments kept
    // The request line's target when it must differ from the address's path, for example a
    // server that wants the absolute form ("https://host/folder/"). Empty: the path.
    QByteArray requestTarget;
    HttpHeaders headers;
    HttpBody body;

    // When set, the body of a 2xx answer is written to this file (created 0600 or truncated)
    // instead of memory; other answers stay in memory so their error text can be read. A
    // failed or cancelled transfer removes the partial file.
    QString downloadPath;
    // Answers kept in memory larger than this fail with HttpErrorResponseTooLarge.
    qint64 maxMemoryBody = 256LL * 1024 * 1024;

    ProgressCallback progress;
    std::optional<CancelToken> cancel;
    RedirectPolicy redirects = RedirectPolicy::Default;

    HttpRequest() = default;
    HttpRequest(QByteArray method, QString url, HttpHeaders headers = {}, HttpBody body = {})
        : method(std::move(method))
        , url(std::move(url))
        , headers(std::move(headers))
        , body(std::move(body)) {}
};

} // namespace sv

#pragma once

// How the transfer manager judges the store's answers: what counts as success, and the
// failure (status, S3 error code and message, user text) that any other answer becomes.

#include "platform/Error.h"
#include "platform/HttpResponse.h"
#include "transports/s3/S3Outcome.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace sv {

class S3ResponseCheck {
public:
    // A status of 200 to 299 whose body is empty or XML ("application/xml", "text/xml").
    static bool isAcceptable(const HttpResponse& response);
    // The failure an unacceptable answer becomes: "Request failed: forbidden (403)" with the
    // S3 <Code> and <Message> of an error body (info "originalError" = the message).
    static S3Failure failureFromResponse(const HttpResponse& response);
    // A transfer failure (no answer): the transport's error as it stands.
    static S3Failure failureFromError(const Error& error);
    static S3Failure failure(int code, const QString& message);
    static S3Failure cancelled();

    // The region host of a 301 answer's <Endpoint> with every "bucket." removed, or nullopt
    // when the body names no endpoint.
    static std::optional<QString> advisedRegionHost(const QByteArray& body, const QString& bucket);
    // The failure of a 301 answer that names `regionHost`: domain "s3error", code 42.
    static S3Failure wrongRegion(const HttpResponse& response, const QString& regionHost);

    // The text between the first `open` and the first `close` after it, or nullopt.
    static std::optional<QByteArray> textBetween(const QByteArray& text, const QByteArray& open,
                                                 const QByteArray& close);
    // The lower-case reason phrase of a status ("forbidden"), from the answer when unknown.
    static QString statusPhrase(int status, const QByteArray& reason = {});
};

} // namespace sv

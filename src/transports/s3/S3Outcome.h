#pragma once

// What an S3 operation ends with: the store's successful answer, or why it failed.

#include "platform/Error.h"
#include "platform/HttpHeaders.h"

#include <QByteArray>
#include <QString>

namespace sv {

// A successful answer. For a multipart upload it is the answer to the completion request.
struct S3Response {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The ETag header as sent (quotes included); empty when absent.
    QByteArray eTag() const { return headers.valueOr("ETag"); }
};

// Why an operation failed. `error.message` is the text for the user; `error.info` repeats the
// store's answer under "httpStatus", "s3Code" and "originalError" (the <Message> text).
struct S3Failure {
    Error error;
    int httpStatus = 0;     // 0 when no answer arrived (transport failure, cancel, local error)
    QString s3Code;         // <Code> of the store's error body ("NoSuchBucket"…), or empty
    QString s3Message;      // <Message> of the store's error body, or empty
    QByteArray body;        // the raw error body (empty without an answer)
    bool cancelled = false; // the caller cancelled (cancel(), or progress answered false)
};

} // namespace sv

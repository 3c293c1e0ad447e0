#pragma once

// Failures of an HTTP transfer. An HTTP error status (404, 500…) is not one of them: the
// response carries it and the caller decides what it means.

#include "platform/Error.h"

namespace sv {

inline const QString kHttpErrorDomain = QStringLiteral("net.lumeno.Skyvessel.Http");

enum HttpErrorCode {
    HttpErrorInvalidRequest = 1, // malformed address, unsupported scheme, bad body range
    HttpErrorCannotResolveHost = 2,
    HttpErrorCannotConnect = 3,   // refused, unreachable or the connect time-out passed
    HttpErrorTimedOut = 4,        // nothing moved for the idle time-out
    HttpErrorTlsVerification = 5, // the server's certificate was not trusted
    HttpErrorTls = 6,             // any other TLS failure
    HttpErrorConnectionLost = 7,  // closed or reset before the answer was complete
    HttpErrorCancelled = 8,       // the caller cancelled (progress callback or token)
    HttpErrorFileRead = 9,        // a file to send could not be read
    HttpErrorFileWrite = 10,      // the answer could not be written to its file
    HttpErrorTooManyRedirects = 11,
    HttpErrorResponseTooLarge = 12,
    HttpErrorFailed = 13,             // anything else
    HttpErrorUnreadableResponse = 14, // the body is not the JSON or XML the caller expected
};

} // namespace sv

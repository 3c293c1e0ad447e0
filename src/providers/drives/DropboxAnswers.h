#pragma once

// What Dropbox's API answers, read for its client (DropboxClient.h): the error of an answer that
// is not a success (Dropbox's own user message, else our words naming the status and Dropbox's
// error summary, which is also in `info["summary"]`; the error's tag in `info["tag"]`), the
// answer that says the access token has expired, and what the token endpoint refused. Errors
// have the domain "dropbox" and the HTTP status as code (0: the service did not answer).

#include "platform/Error.h"
#include "platform/HttpResponse.h"

#include <QString>

namespace sv {

inline const QString kDropboxErrorDomain = QStringLiteral("dropbox");

namespace dropboxanswers {

inline const QString kSignInAgain =
    QStringLiteral("Please sign in to Dropbox again in the Skyvessel connection preferences.");

// A request that got no answer: its error in the domain "dropbox" with code 0.
Error transportError(const Error& e);
// The error of an answer that is not a success.
Error answerError(const HttpResponse& response);
bool isSuccess(const HttpResponse& response);
// The answer as it reads for the caller: a success, or the error.
Result<HttpResponse> checked(const Result<HttpResponse>& response);
// A 401 whose error is `expired_access_token`.
bool isExpiredToken(const HttpResponse& response);
// What the token endpoint refused, in words for the user.
Error tokenError(const Result<HttpResponse>& response);

} // namespace dropboxanswers

} // namespace sv

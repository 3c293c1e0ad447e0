#pragma once

// The request that deletes an upload of a user-defined HTTP API, built from the record's
// delete link and the connection's settings before anything is sent:
// - the method is the connection's `deleteMethod` (GET when it is empty), the idle limit 60
//   seconds;
// - "Authorization: Basic …" when both the user name and the password are set;
// - every member of `requestHeader` (a JSON object; a text that is none adds no header) as a
//   header; a name or value holding CR, LF or NUL refuses the whole request;
// - with a `deleteBody` (a JSON object) a multipart form of its members, each value that is
//   exactly "%raw.url.path%" replaced by the path of the link the upload's raw answer holds,
//   without its leading "/"; a delete body that is no JSON object refuses the request.

#include "platform/HttpRequest.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace sv {

struct ApiDeleteSettings {
    QString url, method, rawBody, deleteBody;
    QString requestHeader, basicUsername, basicPassword;
};

struct ApiDeleteRequest {
    enum class Outcome { Ready, BodyNotParsed, HeaderRefused };

    Outcome outcome = Outcome::Ready;
    HttpRequest request;  // Ready
    QString problem;      // the parse error, or the refusal's text
    int headerCount = -1; // the members of requestHeader; -1 when it was empty or no object

    static constexpr int kIdleTimeoutSeconds = 60;
    static inline const QString kPlaceholder = QStringLiteral("%raw.url.path%");

    // `boundary`: the form's boundary ("Boundary-" and an upper-case UUID when empty).
    static ApiDeleteRequest build(const ApiDeleteSettings& settings, QByteArray boundary = {});
    // The path of the link `rawBody` holds without one leading "/"; nothing when it holds none.
    static std::optional<QString> rawUrlPath(const QString& rawBody);
};

} // namespace sv

#pragma once

// The completion and progress shapes of the WebDAV, Fastmail Files and Nextcloud clients.

#include "platform/Error.h"

#include <QString>
#include <functional>
#include <optional>

namespace sv {

// (error, message for the user, link, drive identifier, direct link). A success passes no
// error and no message, the link twice and an empty identifier; a failure passes an error
// whose domain is the short failure text (code 0) and the message, and no links.
using PageUploadCompletion = std::function<void(
    const std::optional<Error>& error, const QString& message, const QString& link,
    const QString& driveIdentifier, const QString& directLink)>;
// The fraction done, 0…1; false stops the running request.
using PageProgressCallback = std::function<bool(double fraction)>;
// (error, message); both empty on success.
using PageDeleteCompletion =
    std::function<void(const std::optional<Error>& error, const QString& message)>;

namespace webdav {

inline Error failure(const QString& domain) {
    return Error{domain, 0, domain, {}};
}
inline void fail(const PageUploadCompletion& completion, const QString& domain,
                 const QString& message) {
    completion(failure(domain), message, {}, {}, {});
}
inline void succeed(const PageUploadCompletion& completion, const QString& link) {
    completion(std::nullopt, {}, link, {}, link);
}

inline const QString kUploadFailed = QStringLiteral("Failed to upload file");
// A server that answered 401 or 403: it refused the user name or password.
inline const QString kLoginRefused =
    QStringLiteral("The server refused the user name or password. Check both and try again.");
inline bool refusesLogin(bool completed, int status) {
    return completed && (status == 401 || status == 403);
}
inline const QString kDeleteFailed = QStringLiteral("Failed to delete file");
inline const QString kDefaultMimeType = QStringLiteral("binary/octet-stream");

} // namespace webdav

} // namespace sv

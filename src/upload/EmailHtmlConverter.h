#pragma once

// Turns an e-mail message file into a readable HTML page, uploaded in place of the message
// when the user asks for it. Header texts, file names and plain text are escaped; an HTML body
// is sanitised (see HtmlSanitizer) and its inline "cid:" images are embedded as data URIs, so
// the page shows the message as it was sent and runs nothing from it.

#include "platform/Error.h"
#include "upload/EmailMessage.h"

#include <QString>
#include <optional>

namespace sv {

class EmailHtmlConverter {
public:
    EmailHtmlConverter() = delete;

    // The finished page, or nothing (logged) when the file cannot be read as an e-mail.
    static std::optional<QString> getHtmlFromEmail(const QString& path);

    // The page for the message file, built from `pageTemplate`; the error tells why not.
    static Result<QString> htmlFromEmail(const QString& path, const QString& pageTemplate);

    // Fills every placeholder of the template in one pass, so text from the message that
    // looks like a placeholder is never replaced in turn.
    static QString fillTemplate(const QString& pageTemplate, const EmailMessage& message);
};

// EmailHtmlConverter::getHtmlFromEmail, for the upload preparation.
inline std::optional<QString> getHtmlFromEmail(const QString& path) {
    return EmailHtmlConverter::getHtmlFromEmail(path);
}

} // namespace sv

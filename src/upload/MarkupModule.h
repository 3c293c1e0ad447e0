#pragma once

// The table of the markup module (libsv_markup.so, on libxml2 and cmark-gfm): untrusted HTML
// made safe to show, and Markdown made HTML.

#include "platform/Error.h"
#include "upload/HtmlSanitizer.h"

#include <QString>

namespace sv {

struct MarkupModule {
    QString (*sanitize)(const QString& html, const HtmlSanitizer::ImageResolver& resolveImage);
    bool (*isSafeCss)(const QString& css);
    // An Error of the conversions' domain (kConversionFailed) when the text cannot be converted.
    Result<QString> (*markdownToHtml)(const QString& markdown);
    QString (*sanitizeDocument)(const QString& html);
};

} // namespace sv

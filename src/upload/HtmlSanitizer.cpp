#include "upload/HtmlSanitizer.h"

#include "platform/Modules.h"
#include "upload/MarkupModule.h"

namespace sv {

namespace {

// libxml2 is loaded with the first markup sanitised.
const MarkupModule* markup() {
    return modules::load<MarkupModule>("markup");
}

} // namespace

QString HtmlSanitizer::escape(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    return out;
}

bool HtmlSanitizer::isSafeCss(const QString& css) {
    const MarkupModule* module = markup();
    return module && module->isSafeCss(css);
}

QString HtmlSanitizer::sanitize(const QString& html, const ImageResolver& resolveImage) {
    // Without the sanitizer nothing of the markup can be trusted: it is shown as text.
    const MarkupModule* module = markup();
    if (!module)
        return html.trimmed().isEmpty()
                   ? QString()
                   : QStringLiteral("<pre>") + escape(html) + QStringLiteral("</pre>");
    return module->sanitize(html, resolveImage);
}

QString HtmlSanitizer::sanitizeDocument(const QString& html) {
    const MarkupModule* module = markup();
    if (!module)
        return html.trimmed().isEmpty()
                   ? QString()
                   : QStringLiteral("<!DOCTYPE html>\n<html><body><pre>") + escape(html) +
                         QStringLiteral("</pre></body></html>\n");
    return module->sanitizeDocument(html);
}

} // namespace sv

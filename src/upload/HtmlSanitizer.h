#pragma once

// Makes the HTML of an e-mail safe to show in a page of our own. The markup is parsed the way
// browsers parse real-world HTML (libxml2's forgiving HTML parser) and written out again from
// an allow-list: formatting and table elements and their presentational attributes stay;
// scripts, frames, plug-ins, forms, meta refreshes and every element whose content browsers
// parse differently (svg, math, noscript, template…) are removed with their content; event
// handlers, unknown attributes and links to anything but http(s), mailto and tel are dropped;
// style sheets and style attributes with expressions, bindings, imports or unsafe URLs are
// dropped. All text and attribute values are escaped anew, so nothing the parser saw as text
// can become markup in the output.

#include <QString>
#include <functional>

namespace sv {

class HtmlSanitizer {
public:
    HtmlSanitizer() = delete;

    // Answers a data URI for the image with this content id ("cid:" URLs), or an empty string
    // when there is none.
    using ImageResolver = std::function<QString(const QString& contentId)>;

    static QString sanitize(const QString& html, const ImageResolver& resolveImage = {});

    // A whole page from elsewhere (a landing-page design): the same allow-list, keeping the
    // page's own frame (html, head, body, title, its character set, named meta data and
    // canonical link), its style sheets, data- attributes and the placeholders in its text and
    // attributes; and nothing in it loads from another place (remote images, style-sheet
    // links, frames and objects are dropped; its style keeps what CssSanitizer allows). Markup
    // the parser cannot read comes back as text in a page.
    static QString sanitizeDocument(const QString& html);

    // "&", "\"", "'", ">" and "<" replaced by their character references, in that order.
    static QString escape(const QString& text);

    // True when a CSS text holds nothing that can run code or load from unsafe places.
    static bool isSafeCss(const QString& css);
};

} // namespace sv

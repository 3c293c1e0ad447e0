#pragma once

// The style of a page we publish, kept to what only styles. The text is read as browsers read
// it (escapes decoded, comments skipped, blocks and functions matched, names in any case) and
// judged by allow-lists: the properties (and @font-face descriptors), the at-rules (@media,
// @supports, @container, @layer, @keyframes, @font-face, @page, @charset) and the functions a
// value or selector may hold (colours, gradients, maths, transforms, filters, var()…). A
// url(…) stays only when it names a raster data image or a place on the page's own site (a
// relative address, never "//host" or a scheme). Whatever else could load something
// (image-set, cross-fade, image(), element(), src(), @import, a bad URL), run something
// (expression) or bind something (behavior, -moz-binding) goes with the declaration or rule
// holding it. What stays is the original text, unchanged where nothing had to go.

#include <QString>

namespace sv {

class CssSanitizer {
public:
    CssSanitizer() = delete;

    // The content of a <style> element.
    static QString styleSheet(const QString& css);
    // The value of a style attribute (declarations only).
    static QString declarations(const QString& css);

    // A value to put into style text: every ASCII character but letters, digits, "-" and "_"
    // as an escape ("/" is "\2f "), so that it reads as the same characters in a string or a
    // word and can never end a string, a block or the element.
    static QString escape(const QString& value);

    // True when a URL from style text loads from the page's own site or from nowhere (a
    // raster data image).
    static bool isOwnPlace(const QString& url);
};

} // namespace sv

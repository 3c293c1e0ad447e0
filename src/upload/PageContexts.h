#pragma once

// Where each part of a page's HTML stands, as a browser's tokenizer reads it: text, the inside
// of a tag, an attribute's value (and of which kind), a style sheet, script or other raw
// text, a comment. The landing-page filler escapes each placeholder's value for the place it
// lands in and judges the page's style after filling.

#include <QChar>
#include <QList>
#include <QString>

namespace sv {

enum class PageContext {
    Text,              // markup may go here
    EscapedText,       // text that is never markup (title, textarea)
    Comment,           // <!-- … -->
    Tag,               // inside a tag, outside any value (names, doctype, end tags)
    Attribute,         // an ordinary attribute's value
    UrlAttribute,      // href, src, action, …
    HandlerAttribute,  // on…: script
    StyleAttribute,    // style
    StyleSheet,        // a <style> element's content
    ForeignStyleSheet, // a <style> inside svg or math, where references are decoded
    RawText,           // script and the other elements whose content is not markup
};

struct PageStretch {
    PageContext context;
    qsizetype begin;
    qsizetype end;
    QChar quote; // of an attribute's value: '"', '\'', or none (unquoted)
};

// The page cut into consecutive stretches, from its first character to its last.
QList<PageStretch> pageStretches(const QString& page);

// An attribute value's text with its character references decoded (&amp;, &quot;, &apos;,
// &lt;, &gt; and numeric ones); false when it holds a named reference beyond those, whose
// meaning is not decided here.
bool decodeAttribute(const QString& raw, QString* decoded);

} // namespace sv

// The markup module: untrusted HTML sanitised over libxml2's parser and Markdown rendered with
// cmark-gfm. The sanitizer's definitions here are the module's own (hidden) copy; the program's
// HtmlSanitizer hands its calls to this table.
#include "platform/ModuleHost.h"
#include "upload/CssSanitizer.h"
#include "upload/MarkupModule.h"
#include "upload/UploadConversions.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <cctype>
#include <climits>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <memory>
#include <mutex>

namespace sv {

namespace {

// Deeper markup is dropped instead of being walked without end.
constexpr int kMaximumDepth = 400;

using Names = QSet<QByteArray>;

// Removed together with everything inside them: their content is script, raw text or foreign
// markup that browsers parse by other rules than ours.
const Names kDropped{"script",  "style",    "iframe", "frameset",  "noscript",
                     "noembed", "noframes", "xmp",    "plaintext", "template",
                     "svg",     "math",     "title",  "textarea"};

// Empty elements in browsers that the parser may give children (it does not know "embed" or
// "source" as empty, so what follows them ends up inside). The element goes, its supposed
// children stay.
const Names kEmptyRemoved{"embed",   "param",   "source", "track",    "keygen",
                          "meta",    "link",    "base",   "input",    "isindex",
                          "command", "bgsound", "frame",  "basefont", "image"};

const Names kVoid{"br", "hr", "img", "col", "wbr", "area"};

const Names kKept{"a",        "abbr",   "address",    "article", "aside",    "b",       "bdi",
                  "bdo",      "big",    "blockquote", "caption", "center",   "cite",    "code",
                  "colgroup", "dd",     "del",        "details", "dfn",      "div",     "dl",
                  "dt",       "em",     "figcaption", "figure",  "font",     "footer",  "h1",
                  "h2",       "h3",     "h4",         "h5",      "h6",       "header",  "i",
                  "ins",      "kbd",    "label",      "legend",  "fieldset", "li",      "main",
                  "map",      "mark",   "nav",        "ol",      "p",        "pre",     "q",
                  "rp",       "rt",     "ruby",       "s",       "samp",     "section", "small",
                  "span",     "strike", "strong",     "sub",     "summary",  "sup",     "table",
                  "tbody",    "td",     "tfoot",      "th",      "thead",    "time",    "tr",
                  "tt",       "u",      "ul",         "var",     "marquee",  "blink",   "nobr"};

const Names kAttributes{
    "abbr",     "align",   "alt",     "axis",   "bgcolor", "border",   "cellpadding", "cellspacing",
    "char",     "charoff", "class",   "clear",  "color",   "cols",     "colspan",     "coords",
    "datetime", "dir",     "face",    "frame",  "headers", "height",   "hspace",      "id",
    "lang",     "name",    "noshade", "nowrap", "open",    "reversed", "rows",        "rowspan",
    "rules",    "scope",   "shape",   "size",   "span",    "start",    "style",       "summary",
    "title",    "type",    "valign",  "value",  "vspace",  "width"};

// Attributes holding a URL, and the elements on which they are kept.
const Names kLinkElements{"a", "area"};
const Names kImageElements{"img", "table", "td", "th", "tr", "body", "div"};
const Names kCiteElements{"blockquote", "q", "del", "ins"};

const QSet<QString> kLinkSchemes{QStringLiteral("http"), QStringLiteral("https"),
                                 QStringLiteral("mailto"), QStringLiteral("tel")};
const QSet<QString> kImageSchemes{QStringLiteral("http"), QStringLiteral("https")};

// A whole design document keeps its own frame and the attributes its placeholders fill.
const Names kDocumentKept{"html", "head", "body", "title"};
const Names kDocumentAttributes{"download", "rel", "target", "hidden", "role"};

void initialiseLibxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

QByteArray name(const xmlChar* text) {
    return QByteArray(reinterpret_cast<const char*>(text)).toLower();
}

QString fromXml(const xmlChar* text) {
    return text == nullptr ? QString() : QString::fromUtf8(reinterpret_cast<const char*>(text));
}

QString textEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

// Browsers ignore these inside a URL ("java\tscript:" is "javascript:").
QString withoutControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() > 0x20 && c.unicode() != 0x7f)
            out += c;
    return out;
}

// The scheme in lower case, or an empty string for a relative URL.
QString schemeOf(const QString& url) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch match = scheme.match(withoutControls(url));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool isRasterDataUri(const QString& url) {
    static const QRegularExpression raster(
        QStringLiteral("^data:image/(png|jpeg|jpg|gif|webp|bmp);base64,[A-Za-z0-9+/=]*$"),
        QRegularExpression::CaseInsensitiveOption);
    return raster.match(withoutControls(url)).hasMatch();
}

enum class UrlUse { Link, Image, LocalImage };

// A URL that names another host without a scheme ("//host/x.png") loads from it as well.
bool isNetworkPath(const QString& url) {
    const QString compact = withoutControls(url);
    return compact.startsWith(QStringLiteral("//")) || compact.startsWith(QStringLiteral("\\\\")) ||
           compact.startsWith(QStringLiteral("/\\")) || compact.startsWith(QStringLiteral("\\/"));
}

// The URL to write, or a null string when the attribute must go.
QString safeUrl(const QString& raw, UrlUse use, const HtmlSanitizer::ImageResolver& resolve) {
    const QString url = raw.trimmed();
    const QString scheme = schemeOf(url);
    if (scheme.isEmpty()) {
        // A relative URL or a fragment resolves against our own page. Its first segment holds
        // no colon; one that does is a scheme in disguise ("`javascript:…").
        const QString compact = withoutControls(url);
        static const QRegularExpression firstSegment(QStringLiteral("^[^/?#]*:"));
        if (use == UrlUse::LocalImage && isNetworkPath(url))
            return QString();
        return firstSegment.match(compact).hasMatch() ? QString() : url;
    }
    if (use == UrlUse::Link)
        return kLinkSchemes.contains(scheme) ? url : QString();
    if (use == UrlUse::LocalImage)
        return isRasterDataUri(url) ? url : QString();
    if (kImageSchemes.contains(scheme) || isRasterDataUri(url))
        return url;
    if (scheme == QLatin1String("cid") && resolve) {
        const QString id = QUrl::fromPercentEncoding(withoutControls(url).mid(4).toUtf8());
        const QString dataUri = resolve(id);
        if (!dataUri.isEmpty() && isRasterDataUri(dataUri))
            return dataUri;
    }
    return QString();
}

// Undoes CSS escapes ("\65" and "\e" are both "e"), drops comments, white space and case, so
// that a hidden "expression(" is found as well as a plain one.
QString normalisedCss(const QString& css) {
    QString decoded;
    decoded.reserve(css.size());
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (c == QLatin1Char('/') && i + 1 < css.size() && css.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = css.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            decoded += c;
            continue;
        }
        qsizetype j = i + 1;
        QString hex;
        while (j < css.size() && hex.size() < 6 && isxdigit(css.at(j).toLatin1()) &&
               css.at(j).unicode() < 0x80)
            hex += css.at(j++);
        if (!hex.isEmpty()) {
            const uint code = hex.toUInt(nullptr, 16);
            decoded += (code > 0 && code <= 0x10ffff)
                           ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1)
                           : QString(QChar(0xfffd));
            if (j < css.size() && css.at(j).isSpace())
                ++j;
            i = j - 1;
        } else if (j < css.size()) {
            decoded += css.at(j);
            i = j;
        }
    }
    QString compact;
    compact.reserve(decoded.size());
    for (const QChar c : decoded)
        if (!c.isSpace() && c.unicode() >= 0x20)
            compact += c.toLower();
    return compact;
}

bool cssIsSafe(const QString& css);

class Writer {
public:
    // A document keeps its html, head, body and title, its character set and named meta data
    // and its canonical link; nothing in it loads from another place (no remote images, fonts
    // or backgrounds), as its preview is shown here and its page to whoever opens the link.
    Writer(const HtmlSanitizer::ImageResolver& resolve, bool document)
        : m_resolve(resolve)
        , m_document(document) {}

    QString result() const { return m_out; }

    void children(xmlNodePtr node, int depth) {
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            write(child, depth);
    }

    void write(xmlNodePtr node, int depth) {
        if (depth > kMaximumDepth)
            return;
        switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            m_out += textEscape(fromXml(node->content));
            return;
        case XML_ELEMENT_NODE:
            element(node, depth);
            return;
        default:
            return; // comments, processing instructions, document types
        }
    }

private:
    void element(xmlNodePtr node, int depth) {
        QByteArray tag = name(node->name);
        if (tag == "style") {
            styleSheet(node);
            return;
        }
        if (m_document && documentElement(node, tag, depth))
            return;
        if (kDropped.contains(tag))
            return;
        if (kEmptyRemoved.contains(tag)) {
            children(node, depth + 1);
            return;
        }
        if (tag == "body") {
            // A div keeps the message's background and text colours, when it sets any.
            const QString kept = attributes(node, "body");
            if (kept.isEmpty()) {
                children(node, depth + 1);
                return;
            }
            m_out += QStringLiteral("<div") + kept + QLatin1Char('>');
            children(node, depth + 1);
            m_out += QStringLiteral("</div>");
            return;
        }
        const bool isVoid = kVoid.contains(tag);
        if (!isVoid && !kKept.contains(tag)) {
            // html, head, form, object, picture, unknown and namespaced wrappers: only their
            // content (an object's content is what browsers show without the plug-in).
            children(node, depth + 1);
            return;
        }
        if (tag == "img" && !hasSafeSource(node))
            return;
        m_out +=
            QLatin1Char('<') + QString::fromLatin1(tag) + attributes(node, tag) + QLatin1Char('>');
        if (isVoid)
            return;
        children(node, depth + 1);
        m_out += QStringLiteral("</") + QString::fromLatin1(tag) + QLatin1Char('>');
    }

    bool hasSafeSource(xmlNodePtr node) {
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
             attribute = attribute->next)
            if (name(attribute->name) == "src")
                return !safeUrl(value(node, attribute), imageUse(), m_resolve).isNull();
        return false;
    }

    static QString value(xmlNodePtr node, xmlAttrPtr attribute) {
        xmlChar* text = xmlNodeListGetString(node->doc, attribute->children, 1);
        const QString result = fromXml(text);
        xmlFree(text);
        return result;
    }

    QString attributes(xmlNodePtr node, const QByteArray& tag) {
        QString out;
        QSet<QByteArray> written;
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
             attribute = attribute->next) {
            const QByteArray attributeName = name(attribute->name);
            if (written.contains(attributeName))
                continue;
            const QString text = value(node, attribute);
            QString kept;
            if (attributeName == "href" && kLinkElements.contains(tag))
                kept = safeUrl(text, UrlUse::Link, m_resolve);
            else if (attributeName == "src" && tag == "img")
                kept = safeUrl(text, imageUse(), m_resolve);
            else if (attributeName == "background" && kImageElements.contains(tag))
                kept = safeUrl(text, imageUse(), m_resolve);
            else if (attributeName == "cite" && kCiteElements.contains(tag))
                kept = safeUrl(text, UrlUse::Link, m_resolve);
            else if (attributeName == "style")
                kept = styleAttribute(text);
            else if (kAttributes.contains(attributeName) ||
                     (m_document && (kDocumentAttributes.contains(attributeName) ||
                                     isDataAttribute(attributeName))))
                kept = text;
            if (kept.isNull())
                continue;
            written.insert(attributeName);
            out += QLatin1Char(' ') + QString::fromLatin1(attributeName) + QStringLiteral("=\"") +
                   HtmlSanitizer::escape(kept) + QLatin1Char('"');
        }
        return out;
    }

    // Style sheet text is written as it stands (browsers do not decode references in it), so
    // a sheet that could end its element or hide markup is dropped whole. A document's sheet
    // keeps what only styles; a message's is kept or dropped whole.
    void styleSheet(xmlNodePtr node) {
        QString css;
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
                css += fromXml(child->content);
        if (css.contains(QLatin1Char('<')))
            return;
        if (m_document)
            css = CssSanitizer::styleSheet(css);
        else if (!cssIsSafe(css))
            return;
        m_out += QStringLiteral("<style>") + css + QStringLiteral("</style>");
    }

    // The attribute's declarations that may stay; null when none is left.
    QString styleAttribute(const QString& css) const {
        if (!m_document)
            return cssIsSafe(css) ? css : QString();
        const QString kept = CssSanitizer::declarations(css);
        return kept.trimmed().isEmpty() && !css.trimmed().isEmpty() ? QString() : kept;
    }

    UrlUse imageUse() const { return m_document ? UrlUse::LocalImage : UrlUse::Image; }

    static bool isDataAttribute(const QByteArray& attributeName) {
        static const QRegularExpression data(QStringLiteral("^data-[a-z0-9_.\\-]+$"));
        return data.match(QString::fromLatin1(attributeName)).hasMatch();
    }

    static QString attributeValue(xmlNodePtr node, const char* attributeName) {
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
             attribute = attribute->next)
            if (name(attribute->name) == attributeName)
                return value(node, attribute);
        return QString();
    }

    static QString quoted(const char* attributeName, const QString& text) {
        return QLatin1Char(' ') + QLatin1String(attributeName) + QStringLiteral("=\"") +
               HtmlSanitizer::escape(text) + QLatin1Char('"');
    }

    // The elements only a document has; false for the others, which are written as in a
    // fragment.
    bool documentElement(xmlNodePtr node, const QByteArray& tag, int depth) {
        if (tag == "meta") {
            // A character set, or a name and its content; never http-equiv (refreshes, cookies).
            const QString charset = attributeValue(node, "charset");
            const QString metaName = attributeValue(node, "name");
            if (!charset.isEmpty())
                m_out += QStringLiteral("<meta") + quoted("charset", charset) + QLatin1Char('>');
            else if (!metaName.isEmpty() && attributeValue(node, "http-equiv").isEmpty())
                m_out += QStringLiteral("<meta") + quoted("name", metaName) +
                         quoted("content", attributeValue(node, "content")) + QLatin1Char('>');
            children(node, depth + 1);
            return true;
        }
        if (tag == "link") {
            // Only the page's own address: a style sheet, an icon or a prefetch loads from it.
            const QString href = safeUrl(attributeValue(node, "href"), UrlUse::Link, m_resolve);
            if (attributeValue(node, "rel").trimmed().toLower() == QLatin1String("canonical") &&
                !href.isEmpty())
                m_out += QStringLiteral("<link rel=\"canonical\"") + quoted("href", href) +
                         QLatin1Char('>');
            children(node, depth + 1);
            return true;
        }
        if (!kDocumentKept.contains(tag))
            return false;
        const QString open = QString::fromLatin1(tag);
        m_out += QLatin1Char('<') + open + attributes(node, tag) + QLatin1Char('>');
        if (tag == "title") {
            for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
                if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
                    m_out += textEscape(fromXml(child->content));
        } else {
            children(node, depth + 1);
        }
        m_out += QStringLiteral("</") + open + QLatin1Char('>');
        return true;
    }

    const HtmlSanitizer::ImageResolver& m_resolve;
    const bool m_document;
    QString m_out;
};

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

namespace {

// A message's style: nothing that runs, and images only from the web or raster data.
bool cssIsSafe(const QString& css) {
    const QString normal = normalisedCss(css);
    static const QStringList kForbidden{
        QStringLiteral("expression("), QStringLiteral("javascript:"),
        QStringLiteral("vbscript:"),   QStringLiteral("behavior:"),
        QStringLiteral("behaviour:"),  QStringLiteral("-moz-binding"),
        QStringLiteral("@import"),     QStringLiteral("</")};
    for (const QString& word : kForbidden)
        if (normal.contains(word))
            return false;
    // Every url(…) must be an image address we would keep in markup.
    static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)?"));
    for (auto it = url.globalMatch(normal); it.hasNext();) {
        QString target = it.next().captured(1);
        if (target.startsWith(QLatin1Char('"')) || target.startsWith(QLatin1Char('\'')))
            target = target.mid(1, target.size() - 2);
        const QString scheme = schemeOf(target);
        if (!scheme.isEmpty() && !isRasterDataUri(target) && !kImageSchemes.contains(scheme))
            return false;
    }
    return true;
}

// Markup the parser cannot read at all, shown as text in a page of its own.
QString textDocument(const QString& html) {
    return QStringLiteral("<!DOCTYPE html>\n<html><body><pre>") + textEscape(html) +
           QStringLiteral("</pre></body></html>\n");
}

std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> parsed(const QByteArray& utf8) {
    initialiseLibxml();
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;
    return {
        htmlReadMemory(utf8.constData(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options),
        xmlFreeDoc};
}

} // namespace

bool HtmlSanitizer::isSafeCss(const QString& css) {
    return cssIsSafe(css);
}

QString HtmlSanitizer::sanitize(const QString& html, const ImageResolver& resolveImage) {
    if (html.trimmed().isEmpty())
        return QString();
    const QByteArray utf8 = html.toUtf8();
    if (utf8.size() > INT_MAX)
        return QStringLiteral("<pre>") + textEscape(html) + QStringLiteral("</pre>");
    const auto document = parsed(utf8);
    // Markup the parser cannot read at all is shown as text.
    if (!document || xmlDocGetRootElement(document.get()) == nullptr)
        return QStringLiteral("<pre>") + textEscape(html) + QStringLiteral("</pre>");
    Writer writer(resolveImage, false);
    writer.children(reinterpret_cast<xmlNodePtr>(document.get()), 0);
    return writer.result();
}

QString HtmlSanitizer::sanitizeDocument(const QString& html) {
    if (html.trimmed().isEmpty())
        return QString();
    const QByteArray utf8 = html.toUtf8();
    const auto document =
        utf8.size() > INT_MAX ? decltype(parsed(utf8))(nullptr, xmlFreeDoc) : parsed(utf8);
    if (!document || xmlDocGetRootElement(document.get()) == nullptr)
        return textDocument(html);
    const HtmlSanitizer::ImageResolver none;
    Writer writer(none, true);
    writer.children(reinterpret_cast<xmlNodePtr>(document.get()), 0);
    return QStringLiteral("<!DOCTYPE html>\n") + writer.result();
}

namespace {

using conversions::kConversionFailed;
using conversions::kErrorDomain;

void ensureExtensionsRegistered() {
    static std::once_flag once;
    std::call_once(once, [] { cmark_gfm_core_extensions_ensure_registered(); });
}

Result<QString> markdownToHtml(const QString& markdown) {
    ensureExtensionsRegistered();
    // No CMARK_OPT_UNSAFE: raw HTML and javascript: links are left out of the page, so an
    // uploaded Markdown file cannot run scripts in its readers' browsers.
    const int options = CMARK_OPT_DEFAULT | CMARK_OPT_FOOTNOTES;
    std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(cmark_parser_new(options),
                                                                       &cmark_parser_free);
    if (!parser)
        return makeError(kErrorDomain, kConversionFailed,
                         QStringLiteral("The Markdown converter could not be started."));
    for (const char* name : {"table", "strikethrough", "autolink", "tagfilter", "tasklist"})
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);

    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), static_cast<size_t>(utf8.size()));
    std::unique_ptr<cmark_node, decltype(&cmark_node_free)> document(
        cmark_parser_finish(parser.get()), &cmark_node_free);
    if (!document)
        return makeError(kErrorDomain, kConversionFailed,
                         QStringLiteral("The Markdown text could not be converted."));

    char* html = cmark_render_html(document.get(), options,
                                   cmark_parser_get_syntax_extensions(parser.get()));
    if (!html)
        return makeError(kErrorDomain, kConversionFailed,
                         QStringLiteral("The Markdown text could not be converted."));
    QString result = QString::fromUtf8(html);
    cmark_get_default_mem_allocator()->free(html);
    return result;
}

QString sanitizeHtml(const QString& html, const HtmlSanitizer::ImageResolver& resolveImage) {
    return HtmlSanitizer::sanitize(html, resolveImage);
}

QString sanitizeDocument(const QString& html) {
    return HtmlSanitizer::sanitizeDocument(html);
}

bool isSafeCss(const QString& css) {
    return HtmlSanitizer::isSafeCss(css);
}

const MarkupModule kTable{&sanitizeHtml, &isSafeCss, &markdownToHtml, &sanitizeDocument};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv

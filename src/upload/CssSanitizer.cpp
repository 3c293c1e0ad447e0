#include "upload/CssSanitizer.h"

#include "upload/CssTokens.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace sv {

namespace {

using css::Kind;
using css::Token;

QString asciiLower(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// ---- What may stay

// clang-format off

const QSet<QString> kProperties{
    "accent-color", "align-content", "align-items", "align-self", "animation", "appearance",
    "aspect-ratio", "backdrop-filter", "backface-visibility", "background", "block-size", "border",
    "border-collapse", "border-radius", "border-spacing", "bottom", "box-decoration-break",
    "box-shadow", "box-sizing", "break-after", "break-before", "break-inside", "caption-side",
    "caret-color", "clear", "clip", "clip-path", "color", "color-scheme", "column-count",
    "column-fill", "column-gap", "column-rule", "column-span", "column-width", "columns",
    "contain", "container", "container-name", "container-type", "content", "content-visibility",
    "counter-increment", "counter-reset", "counter-set", "cursor", "direction", "display",
    "empty-cells", "filter", "flex", "flex-basis", "flex-direction", "flex-flow", "flex-grow",
    "flex-shrink", "flex-wrap", "float", "font", "font-display", "font-family",
    "font-feature-settings", "font-kerning", "font-language-override", "font-optical-sizing",
    "font-palette", "font-size", "font-size-adjust", "font-smoothing", "font-stretch",
    "font-style", "font-synthesis", "font-variant", "font-variation-settings", "font-weight",
    "gap", "grid", "hanging-punctuation", "height", "hyphenate-character", "hyphens",
    "image-orientation", "image-rendering", "inline-size", "inset", "isolation", "justify-content",
    "justify-items", "justify-self", "left", "letter-spacing", "line-break", "line-clamp",
    "line-height", "list-style", "margin", "mask", "max-block-size", "max-height",
    "max-inline-size", "max-width", "min-block-size", "min-height", "min-inline-size", "min-width",
    "mix-blend-mode", "object-fit", "object-position", "offset", "opacity", "order", "orphans",
    "osx-font-smoothing", "outline", "overflow", "overflow-anchor", "overflow-wrap", "overflow-x",
    "overflow-y", "padding", "page-break-after", "page-break-before", "page-break-inside",
    "paint-order", "perspective", "perspective-origin", "place-content", "place-items",
    "place-self", "pointer-events", "position", "print-color-adjust", "quotes", "resize", "right",
    "rotate", "row-gap", "ruby-position", "scale", "scroll-behavior", "scroll-margin",
    "scroll-padding", "scroll-snap-align", "scroll-snap-stop", "scroll-snap-type",
    "scrollbar-color", "scrollbar-gutter", "scrollbar-width", "shape-image-threshold",
    "shape-margin", "shape-outside", "size", "size-adjust", "src", "ascent-override",
    "descent-override", "line-gap-override", "tab-size", "table-layout", "tap-highlight-color",
    "text-align", "text-align-last", "text-combine-upright", "text-decoration", "text-emphasis",
    "text-fill-color", "text-indent", "text-justify", "text-orientation", "text-overflow",
    "text-rendering", "text-shadow", "text-size-adjust", "text-stroke", "text-transform",
    "text-underline-offset", "text-underline-position", "text-wrap", "top", "touch-action",
    "transform", "transform-box", "transform-origin", "transform-style", "transition", "translate",
    "unicode-bidi", "unicode-range", "user-select", "vertical-align", "visibility", "white-space",
    "white-space-collapse", "widows", "width", "will-change", "word-break", "word-spacing",
    "word-wrap", "writing-mode", "z-index", "zoom", "fill", "fill-opacity", "stroke",
    "stroke-width", "stroke-opacity", "stroke-linecap", "stroke-linejoin", "stroke-dasharray",
    "stroke-dashoffset"};

// The longhands of these families ("border-top-left-radius", "grid-template-columns", …).
const QStringList kPropertyFamilies{
    "animation-", "background-", "border-", "column-rule-", "flex-", "font-variant-", "grid-",
    "inset-", "list-style-", "margin-", "mask-", "offset-", "outline-", "overflow-", "overscroll-",
    "padding-", "scroll-margin-", "scroll-padding-", "text-decoration-", "text-emphasis-",
    "text-stroke-", "transition-"};

const QSet<QString> kValueFunctions{
    "rgb", "rgba", "hsl", "hsla", "hwb", "lab", "lch", "oklab", "oklch", "color", "color-mix",
    "light-dark", "calc", "min", "max", "clamp", "round", "mod", "rem", "abs", "sign", "sin",
    "cos", "tan", "asin", "acos", "atan", "atan2", "pow", "sqrt", "hypot", "log", "exp", "var",
    "env", "linear-gradient", "radial-gradient", "conic-gradient", "repeating-linear-gradient",
    "repeating-radial-gradient", "repeating-conic-gradient", "gradient", "translate", "translatex",
    "translatey", "translatez", "translate3d", "rotate", "rotatex", "rotatey", "rotatez",
    "rotate3d", "scale", "scalex", "scaley", "scalez", "scale3d", "skew", "skewx", "skewy",
    "matrix", "matrix3d", "perspective", "cubic-bezier", "steps", "linear", "blur", "brightness",
    "contrast", "drop-shadow", "grayscale", "hue-rotate", "invert", "opacity", "saturate", "sepia",
    "repeat", "minmax", "fit-content", "counter", "counters", "local", "format", "tech", "rect",
    "inset", "circle", "ellipse", "polygon", "xywh", "url"};

// Functions of selectors and of the preludes of @media, @supports and @container.
const QSet<QString> kPreludeFunctions{
    "not", "is", "where", "has", "nth-child", "nth-last-child", "nth-of-type", "nth-last-of-type",
    "lang", "dir", "host", "host-context", "slotted", "part", "any", "state", "selector",
    "font-tech", "font-format", "style"};

// clang-format on

const QStringList kVendorPrefixes{"-webkit-", "-moz-", "-ms-", "-o-"};

QString withoutVendorPrefix(const QString& name) {
    for (const QString& prefix : kVendorPrefixes)
        if (name.startsWith(prefix) && name.size() > prefix.size())
            return name.mid(prefix.size());
    return name;
}

bool isAllowedProperty(const QString& lowerName) {
    const QString name = withoutVendorPrefix(lowerName);
    if (kProperties.contains(name))
        return true;
    for (const QString& family : kPropertyFamilies)
        if (name.startsWith(family) && name.size() > family.size())
            return true;
    return false;
}

// Browsers drop spaces and controls around an address and tabs and line breaks inside it;
// the judgement is made on the text without any of them.
QString compactUrl(const QString& url) {
    QString out;
    out.reserve(url.size());
    for (const QChar c : url)
        if (c.unicode() > 0x20 && c.unicode() != 0x7f)
            out += c;
    return out;
}

// ---- The judgement over the tokens

constexpr int kMaximumDepth = 64;

enum class Mode {
    Rules,        // a style sheet, or a group rule's block within it
    Style,        // a style rule's block: declarations and nested rules
    Declarations, // declarations only (a style attribute, @font-face, @page, a keyframe)
    Keyframes,    // the keyframes of @keyframes
};

class Judge {
public:
    explicit Judge(const QString& text)
        : m_text(text)
        , m_tokens(css::tokens(text)) {
        matchBlocks();
    }

    QString sheet() {
        contents(0, int(m_tokens.size()), Mode::Rules);
        return result();
    }

    QString attribute() {
        contents(0, int(m_tokens.size()), Mode::Declarations);
        return result();
    }

private:
    static bool opens(Kind kind) {
        return kind == Kind::Function || kind == Kind::OpenParen || kind == Kind::OpenSquare ||
               kind == Kind::OpenCurly;
    }
    static Kind closerOf(Kind kind) {
        switch (kind) {
        case Kind::OpenSquare:
            return Kind::CloseSquare;
        case Kind::OpenCurly:
            return Kind::CloseCurly;
        default:
            return Kind::CloseParen;
        }
    }

    // A block or function ends at its own closing token only; any other closer inside it is
    // an ordinary token, as in browsers. One left open runs to the end of the text.
    void matchBlocks() {
        const int n = int(m_tokens.size());
        m_match.assign(size_t(n), -1);
        std::vector<int> open;
        for (int i = 0; i < n; ++i) {
            const Kind kind = m_tokens[size_t(i)].kind;
            if (opens(kind)) {
                open.push_back(i);
                continue;
            }
            if (!open.empty() && kind == closerOf(m_tokens[size_t(open.back())].kind)) {
                m_match[size_t(open.back())] = i;
                open.pop_back();
            }
        }
        for (int i : open)
            m_match[size_t(i)] = n;
    }

    // The index after the component value that starts at i.
    int after(int i) const {
        if (opens(m_tokens[size_t(i)].kind))
            return std::min(m_match[size_t(i)] + 1, int(m_tokens.size()));
        return i + 1;
    }

    // The end of a block whose opener is at i (its closer, or `to` when it is left open).
    int blockEnd(int i, int to) const { return std::min(m_match[size_t(i)], to); }

    Kind kind(int i) const { return m_tokens[size_t(i)].kind; }
    bool isTrivia(int i) const { return kind(i) == Kind::Whitespace || kind(i) == Kind::Comment; }

    void cut(int from, int to) {
        if (from >= to)
            return;
        const qsizetype begin = m_tokens[size_t(from)].begin;
        const qsizetype end = m_tokens[size_t(to - 1)].end;
        m_cuts.emplace_back(begin, end);
    }

    QString result() const {
        if (m_cuts.empty())
            return m_text;
        auto cuts = m_cuts;
        std::sort(cuts.begin(), cuts.end());
        QString out;
        qsizetype from = 0;
        for (const auto& [begin, end] : cuts) {
            if (begin > from)
                out += QStringView(m_text).mid(from, begin - from);
            from = std::max(from, end);
        }
        out += QStringView(m_text).mid(from);
        return out;
    }

    // Every token of [from, to) loads nothing and runs nothing.
    bool safe(int from, int to, bool prelude) const {
        for (int i = from; i < to; ++i) {
            const Token& token = m_tokens[size_t(i)];
            switch (token.kind) {
            case Kind::BadString:
            case Kind::BadUrl:
                return false;
            case Kind::Url:
                if (!CssSanitizer::isOwnPlace(token.value))
                    return false;
                break;
            case Kind::Function: {
                const QString name = withoutVendorPrefix(asciiLower(token.value));
                if (!kValueFunctions.contains(name) &&
                    !(prelude && kPreludeFunctions.contains(name)))
                    return false;
                if (name == QLatin1String("url") && !quotedUrlIsOwn(i))
                    return false;
                break;
            }
            default:
                break;
            }
        }
        return true;
    }

    // url("…"): one string and nothing else, naming an allowed place.
    bool quotedUrlIsOwn(int function) const {
        const int end = m_match[size_t(function)];
        const Token* string = nullptr;
        for (int i = function + 1; i < end && i < int(m_tokens.size()); ++i) {
            if (isTrivia(i))
                continue;
            if (kind(i) != Kind::String || string)
                return false;
            string = &m_tokens[size_t(i)];
        }
        return string && CssSanitizer::isOwnPlace(string->value);
    }

    bool hasBlock(int from, int to) const {
        for (int i = from; i < to; i = after(i))
            if (kind(i) == Kind::OpenCurly)
                return true;
        return false;
    }

    void contents(int from, int to, Mode mode) {
        // Rules nested deeper than any design needs go whole instead of being walked without
        // end.
        if (m_depth >= kMaximumDepth) {
            cut(from, to);
            return;
        }
        ++m_depth;
        contentsAt(from, to, mode);
        --m_depth;
    }

    void contentsAt(int from, int to, Mode mode) {
        int i = from;
        while (i < to) {
            const Kind k = kind(i);
            if (isTrivia(i) || (mode == Mode::Rules && (k == Kind::Cdo || k == Kind::Cdc)) ||
                (mode != Mode::Rules && mode != Mode::Keyframes && k == Kind::Semicolon)) {
                ++i;
                continue;
            }
            if (k == Kind::AtKeyword) {
                i = atRule(i, to, mode);
                continue;
            }
            if (mode == Mode::Rules || mode == Mode::Keyframes) {
                i = qualifiedRule(i, to, mode == Mode::Rules ? Mode::Style : Mode::Declarations);
                continue;
            }
            i = declarationOrNestedRule(i, to, mode);
        }
    }

    // A prelude up to the first {} block, then the block; without a block the rest is dropped,
    // as browsers drop it.
    int qualifiedRule(int i, int to, Mode inner) {
        int brace = i;
        while (brace < to && kind(brace) != Kind::OpenCurly)
            brace = after(brace);
        if (brace >= to) {
            cut(i, to);
            return to;
        }
        const int close = blockEnd(brace, to);
        const int end = std::min(close + 1, to);
        if (!safe(i, brace, true)) {
            cut(i, end);
            return end;
        }
        contents(brace + 1, close, inner);
        return end;
    }

    int declarationOrNestedRule(int i, int to, Mode mode) {
        // The item ends at the first ";" or after the first {} block, whichever comes first.
        int j = i;
        while (j < to && kind(j) != Kind::Semicolon && kind(j) != Kind::OpenCurly)
            j = after(j);
        if (j < to && kind(j) == Kind::OpenCurly) {
            if (mode == Mode::Declarations) {
                const int end = std::min(blockEnd(j, to) + 1, to);
                cut(i, end);
                return end;
            }
            return qualifiedRule(i, to, Mode::Style);
        }
        const int end = std::min(j + 1, to); // with its ";"
        if (!declaration(i, std::min(j, to)))
            cut(i, end);
        return end;
    }

    // name: value [!important], with the name allowed and the value safe.
    bool declaration(int from, int to) const {
        int i = from;
        while (i < to && isTrivia(i))
            ++i;
        if (i >= to || kind(i) != Kind::Ident)
            return false;
        const QString name = asciiLower(m_tokens[size_t(i)].value);
        ++i;
        while (i < to && isTrivia(i))
            ++i;
        if (i >= to || kind(i) != Kind::Colon)
            return false;
        if (!name.startsWith(QLatin1String("--")) && !isAllowedProperty(name))
            return false;
        return !hasBlock(i + 1, to) && safe(i + 1, to, false);
    }

    int atRule(int i, int to, Mode mode) {
        // A statement ends at its ";", a block rule after its block.
        int j = i + 1;
        while (j < to && kind(j) != Kind::Semicolon && kind(j) != Kind::OpenCurly)
            j = after(j);
        const bool block = j < to && kind(j) == Kind::OpenCurly;
        const int close = block ? blockEnd(j, to) : j;
        const int end = std::min(close + 1, to);
        const QString name = asciiLower(m_tokens[size_t(i)].value);
        const bool nested = mode == Mode::Style;
        const bool top = mode == Mode::Rules;
        auto keep = [&](Mode inner) {
            if (!safe(i + 1, j, true)) {
                cut(i, end);
                return;
            }
            if (block)
                contents(j + 1, close, inner);
        };
        if ((name == QLatin1String("media") || name == QLatin1String("supports") ||
             name == QLatin1String("container") || name == QLatin1String("layer")) &&
            (top || nested) && (block || name == QLatin1String("layer"))) {
            keep(top ? Mode::Rules : Mode::Style);
        } else if (withoutVendorPrefix(name) == QLatin1String("keyframes") && top && block) {
            keep(Mode::Keyframes);
        } else if ((name == QLatin1String("font-face") || name == QLatin1String("page")) && top &&
                   block) {
            keep(Mode::Declarations);
        } else if (name == QLatin1String("charset") && top && !block) {
            keep(Mode::Rules);
        } else {
            cut(i, end);
        }
        return end;
    }

    const QString& m_text;
    std::vector<Token> m_tokens;
    std::vector<int> m_match;
    std::vector<std::pair<qsizetype, qsizetype>> m_cuts;
    int m_depth = 0;
};

// A cut can bring two kept parts together; the text is judged again until it holds still.
template <typename Pass> QString settled(const QString& css, Pass pass) {
    QString text = css;
    for (int round = 0; round < 4; ++round) {
        QString next = pass(text);
        if (next == text)
            return text;
        text = std::move(next);
    }
    return QString();
}

} // namespace

QString CssSanitizer::styleSheet(const QString& css) {
    return settled(css, [](const QString& text) { return Judge(text).sheet(); });
}

QString CssSanitizer::declarations(const QString& css) {
    return settled(css, [](const QString& text) { return Judge(text).attribute(); });
}

QString CssSanitizer::escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '_' || u >= 0x80)
            out += c;
        else
            out += QLatin1Char('\\') + QString::number(u, 16) + QLatin1Char(' ');
    }
    return out;
}

bool CssSanitizer::isOwnPlace(const QString& url) {
    const QString compact = compactUrl(url);
    static const QRegularExpression raster(
        QStringLiteral("^data:image/(png|jpeg|jpg|gif|webp|bmp);base64,[A-Za-z0-9+/=]*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (raster.match(compact).hasMatch())
        return true;
    // "//host/x", and the same with backslashes, which browsers read as slashes.
    const QString start = compact.left(2);
    if (start.size() == 2 &&
        (start.at(0) == QLatin1Char('/') || start.at(0) == QLatin1Char('\\')) &&
        (start.at(1) == QLatin1Char('/') || start.at(1) == QLatin1Char('\\')))
        return false;
    // A scheme: a colon before the first "/", "\", "?" or "#".
    for (const QChar c : compact) {
        if (c == QLatin1Char(':'))
            return false;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('?') ||
            c == QLatin1Char('#'))
            break;
    }
    return true;
}

} // namespace sv

#include "upload/PageContexts.h"

#include <QSet>
#include <algorithm>
#include <cctype>

namespace sv {

namespace {

bool isHtmlSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

bool isAsciiLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiAlnum(QChar c) {
    return isAsciiLetter(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

const QSet<QString> kUrlAttributes{
    "href",        "src",      "action",  "formaction", "cite",    "background", "poster", "data",
    "codebase",    "longdesc", "usemap",  "lowsrc",     "dynsrc",  "manifest",   "ping",   "srcset",
    "imagesrcset", "icon",     "profile", "archive",    "classid", "xlink:href"};

// Elements whose content is not markup and ends only at their own end tag.
const QSet<QString> kRawText{"script", "xmp", "iframe", "noembed", "noframes", "noscript"};
const QSet<QString> kEscapedText{"title", "textarea"};

class Scanner {
public:
    explicit Scanner(const QString& page)
        : m_page(page)
        , m_size(page.size()) {}

    QList<PageStretch> run() {
        qsizetype i = 0;
        qsizetype text = 0;
        while (i < m_size) {
            if (m_page.at(i) != QLatin1Char('<')) {
                ++i;
                continue;
            }
            const QChar next = at(i + 1);
            qsizetype end = -1;
            if (QStringView(m_page).mid(i, 4) == QLatin1String("<!--")) {
                push(PageContext::Text, text, i);
                end = comment(i);
            } else if (next == QLatin1Char('!') || next == QLatin1Char('?') ||
                       next == QLatin1Char('/')) {
                push(PageContext::Text, text, i);
                end = endTagOrDeclaration(i);
            } else if (isAsciiLetter(next)) {
                push(PageContext::Text, text, i);
                end = startTag(i);
            } else {
                ++i; // a "<" of the text
                continue;
            }
            i = text = end;
        }
        push(PageContext::Text, text, m_size);
        return m_out;
    }

private:
    QChar at(qsizetype i) const { return i < m_size ? m_page.at(i) : QChar(); }

    void push(PageContext context, qsizetype begin, qsizetype end, QChar quote = QChar()) {
        if (end > begin)
            m_out.append(PageStretch{context, begin, end, quote});
    }

    qsizetype comment(qsizetype i) {
        const qsizetype from = i + 4;
        qsizetype end = m_size;
        if (at(from) == QLatin1Char('>')) {
            end = from + 1;
        } else if (at(from) == QLatin1Char('-') && at(from + 1) == QLatin1Char('>')) {
            end = from + 2;
        } else {
            const qsizetype plain = m_page.indexOf(QStringLiteral("-->"), from);
            const qsizetype bang = m_page.indexOf(QStringLiteral("--!>"), from);
            if (plain >= 0 && (bang < 0 || plain < bang))
                end = plain + 3;
            else if (bang >= 0)
                end = bang + 4;
        }
        push(PageContext::Comment, i, end);
        return end;
    }

    qsizetype endTagOrDeclaration(qsizetype i) {
        const qsizetype close = m_page.indexOf(QLatin1Char('>'), i + 1);
        const qsizetype end = close < 0 ? m_size : close + 1;
        if (at(i + 1) == QLatin1Char('/') && isAsciiLetter(at(i + 2)) && m_foreign > 0) {
            qsizetype j = i + 2;
            while (j < m_size && !isHtmlSpace(m_page.at(j)) && m_page.at(j) != QLatin1Char('/') &&
                   m_page.at(j) != QLatin1Char('>'))
                ++j;
            const QString name = m_page.mid(i + 2, j - i - 2).toLower();
            if (name == QLatin1String("svg") || name == QLatin1String("math"))
                --m_foreign;
        }
        push(PageContext::Tag, i, end);
        return end;
    }

    static PageContext attributeContext(const QString& name) {
        if (name == QLatin1String("style"))
            return PageContext::StyleAttribute;
        if (kUrlAttributes.contains(name))
            return PageContext::UrlAttribute;
        if (name.startsWith(QLatin1String("on")))
            return PageContext::HandlerAttribute;
        return PageContext::Attribute;
    }

    qsizetype startTag(qsizetype i) {
        qsizetype j = i + 1;
        while (j < m_size && !isHtmlSpace(m_page.at(j)) && m_page.at(j) != QLatin1Char('/') &&
               m_page.at(j) != QLatin1Char('>'))
            ++j;
        const QString name = m_page.mid(i + 1, j - i - 1).toLower();
        qsizetype tag = i;
        bool selfClosing = false;
        while (true) {
            while (j < m_size && (isHtmlSpace(m_page.at(j)) || m_page.at(j) == QLatin1Char('/'))) {
                selfClosing = m_page.at(j) == QLatin1Char('/') && at(j + 1) == QLatin1Char('>');
                ++j;
            }
            if (j >= m_size)
                break;
            if (m_page.at(j) == QLatin1Char('>')) {
                ++j;
                break;
            }
            selfClosing = false;
            // An attribute's name: its first character may be anything, even "=".
            const qsizetype nameStart = j++;
            while (j < m_size && !isHtmlSpace(m_page.at(j)) && m_page.at(j) != QLatin1Char('/') &&
                   m_page.at(j) != QLatin1Char('>') && m_page.at(j) != QLatin1Char('='))
                ++j;
            const PageContext context =
                attributeContext(m_page.mid(nameStart, j - nameStart).toLower());
            qsizetype k = j;
            while (k < m_size && isHtmlSpace(m_page.at(k)))
                ++k;
            if (k >= m_size || m_page.at(k) != QLatin1Char('=')) {
                j = k;
                continue;
            }
            ++k;
            while (k < m_size && isHtmlSpace(m_page.at(k)))
                ++k;
            const QChar quote = at(k);
            if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                qsizetype close = m_page.indexOf(quote, k + 1);
                if (close < 0)
                    close = m_size;
                push(PageContext::Tag, tag, k + 1);
                push(context, k + 1, close, quote);
                tag = close;
                j = std::min(close + 1, m_size);
            } else {
                qsizetype end = k;
                while (end < m_size && !isHtmlSpace(m_page.at(end)) &&
                       m_page.at(end) != QLatin1Char('>'))
                    ++end;
                push(PageContext::Tag, tag, k);
                push(context, k, end);
                tag = j = end;
            }
        }
        push(PageContext::Tag, tag, j);
        return content(j, name, selfClosing);
    }

    // What follows a start tag when its content is not markup; j otherwise.
    qsizetype content(qsizetype j, const QString& name, bool selfClosing) {
        if (name == QLatin1String("svg") || name == QLatin1String("math")) {
            if (!selfClosing)
                ++m_foreign;
            return j;
        }
        if (m_foreign > 0) {
            // Inside svg and math only style is judged, and as a sheet whose references are
            // decoded; a self-closed one has no content.
            if (name != QLatin1String("style") || selfClosing)
                return j;
            return until(j, name, PageContext::ForeignStyleSheet);
        }
        if (name == QLatin1String("style"))
            return until(j, name, PageContext::StyleSheet);
        if (kRawText.contains(name))
            return until(j, name, PageContext::RawText);
        if (kEscapedText.contains(name))
            return until(j, name, PageContext::EscapedText);
        if (name == QLatin1String("plaintext")) {
            push(PageContext::RawText, j, m_size);
            return m_size;
        }
        return j;
    }

    // The content up to "</name" followed by a space, "/" or ">" (or the end of the page).
    qsizetype until(qsizetype from, const QString& name, PageContext context) {
        const QString closing = QStringLiteral("</") + name;
        qsizetype search = from;
        qsizetype end = m_size;
        while (true) {
            const qsizetype found = m_page.indexOf(closing, search, Qt::CaseInsensitive);
            if (found < 0)
                break;
            const qsizetype after = found + closing.size();
            if (after >= m_size || isHtmlSpace(m_page.at(after)) ||
                m_page.at(after) == QLatin1Char('/') || m_page.at(after) == QLatin1Char('>')) {
                end = found;
                break;
            }
            search = found + 1;
        }
        push(context, from, end);
        return end;
    }

    const QString& m_page;
    const qsizetype m_size;
    int m_foreign = 0;
    QList<PageStretch> m_out;
};

} // namespace

QList<PageStretch> pageStretches(const QString& page) {
    return Scanner(page).run();
}

bool decodeAttribute(const QString& raw, QString* decoded) {
    QString out;
    out.reserve(raw.size());
    bool known = true;
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        if (j < n && raw.at(j) == QLatin1Char('#')) {
            const bool hex = j + 1 < n && (raw.at(j + 1) == QLatin1Char('x') ||
                                           raw.at(j + 1) == QLatin1Char('X'));
            qsizetype k = j + (hex ? 2 : 1);
            const qsizetype digits = k;
            uint code = 0;
            bool big = false;
            while (k < n && (hex ? isxdigit(raw.at(k).toLatin1()) : raw.at(k).isDigit()) &&
                   raw.at(k).unicode() < 0x80) {
                code = code * (hex ? 16 : 10) + uint(QString(raw.at(k)).toUInt(nullptr, 16));
                big = big || code > 0x10ffff;
                ++k;
            }
            if (k == digits) {
                out += c; // "&#" without digits stays as it is
                continue;
            }
            if (k < n && raw.at(k) == QLatin1Char(';'))
                ++k;
            // NUL, surrogates, beyond Unicode and the C1 range (which browsers map to other
            // letters) are all replaced: none of them is a character that matters here.
            if (big || code == 0 || (code >= 0xd800 && code <= 0xdfff) ||
                (code >= 0x80 && code <= 0x9f)) {
                out += QChar(0xfffd);
            } else {
                const char32_t point = code;
                out += QString::fromUcs4(&point, 1);
            }
            i = k - 1;
            continue;
        }
        qsizetype k = j;
        while (k < n && isAsciiAlnum(raw.at(k)))
            ++k;
        const QString name = raw.mid(j, k - j);
        const bool semicolon = k < n && raw.at(k) == QLatin1Char(';');
        static const QList<std::pair<QString, QChar>> kNamed{
            {QStringLiteral("amp"), QLatin1Char('&')},
            {QStringLiteral("quot"), QLatin1Char('"')},
            {QStringLiteral("lt"), QLatin1Char('<')},
            {QStringLiteral("gt"), QLatin1Char('>')},
            {QStringLiteral("apos"), QLatin1Char('\'')}};
        bool replaced = false;
        for (const auto& [entity, character] : kNamed) {
            // Without ";" only the four old names count, and not before "=" in an attribute.
            if (name == entity && (semicolon || (entity != QLatin1String("apos") &&
                                                 !(k < n && raw.at(k) == QLatin1Char('='))))) {
                out += character;
                i = (semicolon ? k + 1 : k) - 1;
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        // Another name may be a reference of the browser's long list.
        if (!name.isEmpty() && !(k < n && raw.at(k) == QLatin1Char('=')))
            known = false;
        out += c;
    }
    *decoded = out;
    return known;
}

} // namespace sv

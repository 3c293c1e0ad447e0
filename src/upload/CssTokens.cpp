#include "upload/CssTokens.h"

namespace sv::css {

namespace {

bool isNewline(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

bool isSpace(QChar c) {
    return isNewline(c) || c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isHex(QChar c) {
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isNameStart(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

bool isNameChar(QChar c) {
    return isNameStart(c) || isDigit(c) || c == QLatin1Char('-');
}

bool isNonPrintable(QChar c) {
    const ushort u = c.unicode();
    return u <= 0x08 || u == 0x0b || (u >= 0x0e && u <= 0x1f) || u == 0x7f;
}

QString asciiLower(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

class Tokenizer {
public:
    explicit Tokenizer(const QString& text)
        : m_text(text) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        while (m_at < m_text.size()) {
            const qsizetype begin = m_at;
            Token token = next();
            token.begin = begin;
            token.end = m_at;
            tokens.push_back(std::move(token));
        }
        return tokens;
    }

private:
    QChar at(qsizetype offset = 0) const {
        const qsizetype i = m_at + offset;
        return i < m_text.size() ? m_text.at(i) : QChar();
    }
    bool atEnd(qsizetype offset = 0) const { return m_at + offset >= m_text.size(); }

    bool validEscape(qsizetype offset = 0) const {
        return at(offset) == QLatin1Char('\\') && !atEnd(offset) &&
               (atEnd(offset + 1) || !isNewline(at(offset + 1)));
    }
    bool startsName(qsizetype offset = 0) const {
        if (atEnd(offset))
            return false;
        const QChar c = at(offset);
        if (c == QLatin1Char('-'))
            return (!atEnd(offset + 1) &&
                    (isNameStart(at(offset + 1)) || at(offset + 1) == QLatin1Char('-'))) ||
                   validEscape(offset + 1);
        if (isNameStart(c))
            return true;
        return validEscape(offset);
    }
    bool startsNumber(qsizetype offset = 0) const {
        const QChar c = at(offset);
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            if (isDigit(at(offset + 1)) && !atEnd(offset + 1))
                return true;
            return at(offset + 1) == QLatin1Char('.') && !atEnd(offset + 2) &&
                   isDigit(at(offset + 2));
        }
        if (c == QLatin1Char('.'))
            return !atEnd(offset + 1) && isDigit(at(offset + 1));
        return !atEnd(offset) && isDigit(c);
    }

    // After the backslash.
    QString escape() {
        if (atEnd())
            return QString(QChar(0xfffd));
        if (isHex(at())) {
            uint code = 0;
            int digits = 0;
            while (!atEnd() && digits < 6 && isHex(at())) {
                code = code * 16 + uint(QString(at()).toUInt(nullptr, 16));
                ++m_at;
                ++digits;
            }
            if (at() == QLatin1Char('\r') && at(1) == QLatin1Char('\n') && !atEnd(1))
                m_at += 2;
            else if (!atEnd() && isSpace(at()))
                ++m_at;
            if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return QString(QChar(0xfffd));
            const char32_t point = code;
            return QString::fromUcs4(&point, 1);
        }
        QString one(at());
        ++m_at;
        if (one.at(0).isHighSurrogate() && !atEnd() && at().isLowSurrogate())
            one += m_text.at(m_at++);
        return one;
    }

    QString name() {
        QString out;
        while (!atEnd()) {
            if (isNameChar(at())) {
                out += at();
                ++m_at;
            } else if (validEscape()) {
                ++m_at;
                out += escape();
            } else {
                break;
            }
        }
        return out;
    }

    void number() {
        if (at() == QLatin1Char('+') || at() == QLatin1Char('-'))
            ++m_at;
        while (!atEnd() && isDigit(at()))
            ++m_at;
        if (at() == QLatin1Char('.') && !atEnd(1) && isDigit(at(1))) {
            ++m_at;
            while (!atEnd() && isDigit(at()))
                ++m_at;
        }
        if (at() == QLatin1Char('e') || at() == QLatin1Char('E')) {
            const bool sign = at(1) == QLatin1Char('+') || at(1) == QLatin1Char('-');
            if (!atEnd(sign ? 2 : 1) && isDigit(at(sign ? 2 : 1))) {
                m_at += sign ? 2 : 1;
                while (!atEnd() && isDigit(at()))
                    ++m_at;
            }
        }
    }

    Token string(QChar quote) {
        Token token{Kind::String, 0, 0, {}};
        while (!atEnd()) {
            const QChar c = at();
            if (c == quote) {
                ++m_at;
                return token;
            }
            if (isNewline(c)) {
                token.kind = Kind::BadString;
                return token;
            }
            if (c == QLatin1Char('\\')) {
                if (atEnd(1)) {
                    ++m_at;
                } else if (isNewline(at(1))) {
                    m_at += (at(1) == QLatin1Char('\r') && at(2) == QLatin1Char('\n')) ? 3 : 2;
                } else {
                    ++m_at;
                    token.value += escape();
                }
                continue;
            }
            token.value += c;
            ++m_at;
        }
        return token;
    }

    void badUrlRemnants() {
        while (!atEnd()) {
            if (at() == QLatin1Char(')')) {
                ++m_at;
                return;
            }
            if (validEscape()) {
                ++m_at;
                escape();
            } else {
                ++m_at;
            }
        }
    }

    Token url() {
        Token token{Kind::Url, 0, 0, {}};
        while (!atEnd() && isSpace(at()))
            ++m_at;
        while (!atEnd()) {
            const QChar c = at();
            if (c == QLatin1Char(')')) {
                ++m_at;
                return token;
            }
            if (isSpace(c)) {
                while (!atEnd() && isSpace(at()))
                    ++m_at;
                if (atEnd() || at() == QLatin1Char(')')) {
                    if (!atEnd())
                        ++m_at;
                    return token;
                }
                badUrlRemnants();
                return Token{Kind::BadUrl, 0, 0, {}};
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(') ||
                isNonPrintable(c)) {
                badUrlRemnants();
                return Token{Kind::BadUrl, 0, 0, {}};
            }
            if (c == QLatin1Char('\\')) {
                if (!validEscape()) {
                    badUrlRemnants();
                    return Token{Kind::BadUrl, 0, 0, {}};
                }
                ++m_at;
                token.value += escape();
                continue;
            }
            token.value += c;
            ++m_at;
        }
        return token;
    }

    Token identLike() {
        const QString n = name();
        if (asciiLower(n) == QLatin1String("url") && at() == QLatin1Char('(')) {
            ++m_at;
            qsizetype look = 0;
            while (!atEnd(look) && isSpace(at(look)) && !atEnd(look + 1) && isSpace(at(look + 1)))
                ++look;
            m_at += look;
            const QChar c = isSpace(at()) ? at(1) : at();
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                return Token{Kind::Function, 0, 0, n};
            return url();
        }
        if (at() == QLatin1Char('(') && !atEnd()) {
            ++m_at;
            return Token{Kind::Function, 0, 0, n};
        }
        return Token{Kind::Ident, 0, 0, n};
    }

    Token numeric() {
        number();
        if (startsName())
            return Token{Kind::Dimension, 0, 0, name()};
        if (at() == QLatin1Char('%') && !atEnd()) {
            ++m_at;
            return Token{Kind::Percentage, 0, 0, {}};
        }
        return Token{Kind::Number, 0, 0, {}};
    }

    Token next() {
        const QChar c = at();
        if (c == QLatin1Char('/') && at(1) == QLatin1Char('*') && !atEnd(1)) {
            const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_at + 2);
            m_at = end < 0 ? m_text.size() : end + 2;
            return Token{Kind::Comment, 0, 0, {}};
        }
        if (isSpace(c)) {
            while (!atEnd() && isSpace(at()))
                ++m_at;
            return Token{Kind::Whitespace, 0, 0, {}};
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            ++m_at;
            return string(c);
        }
        if (c == QLatin1Char('#')) {
            if ((!atEnd(1) && isNameChar(at(1))) || validEscape(1)) {
                ++m_at;
                return Token{Kind::Hash, 0, 0, name()};
            }
            ++m_at;
            return Token{Kind::Delim, 0, 0, QString(c)};
        }
        if (isDigit(c) || ((c == QLatin1Char('+') || c == QLatin1Char('.')) && startsNumber()))
            return numeric();
        if (c == QLatin1Char('-')) {
            if (startsNumber())
                return numeric();
            if (at(1) == QLatin1Char('-') && at(2) == QLatin1Char('>') && !atEnd(2)) {
                m_at += 3;
                return Token{Kind::Cdc, 0, 0, {}};
            }
            if (startsName())
                return identLike();
            ++m_at;
            return Token{Kind::Delim, 0, 0, QString(c)};
        }
        if (c == QLatin1Char('<') && m_text.mid(m_at + 1, 3) == QLatin1String("!--")) {
            m_at += 4;
            return Token{Kind::Cdo, 0, 0, {}};
        }
        if (c == QLatin1Char('@')) {
            ++m_at;
            if (startsName())
                return Token{Kind::AtKeyword, 0, 0, name()};
            return Token{Kind::Delim, 0, 0, QString(c)};
        }
        if (c == QLatin1Char('\\')) {
            if (validEscape())
                return identLike();
            ++m_at;
            return Token{Kind::Delim, 0, 0, QString(c)};
        }
        if (isNameStart(c))
            return identLike();
        ++m_at;
        switch (c.unicode()) {
        case '(':
            return Token{Kind::OpenParen, 0, 0, {}};
        case ')':
            return Token{Kind::CloseParen, 0, 0, {}};
        case '[':
            return Token{Kind::OpenSquare, 0, 0, {}};
        case ']':
            return Token{Kind::CloseSquare, 0, 0, {}};
        case '{':
            return Token{Kind::OpenCurly, 0, 0, {}};
        case '}':
            return Token{Kind::CloseCurly, 0, 0, {}};
        case ',':
            return Token{Kind::Comma, 0, 0, {}};
        case ':':
            return Token{Kind::Colon, 0, 0, {}};
        case ';':
            return Token{Kind::Semicolon, 0, 0, {}};
        default:
            return Token{Kind::Delim, 0, 0, QString(c)};
        }
    }

    const QString& m_text;
    qsizetype m_at = 0;
};

} // namespace

std::vector<Token> tokens(const QString& text) {
    return Tokenizer(text).run();
}

} // namespace sv::css

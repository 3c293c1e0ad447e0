#include "history/HistoryQuery.h"

#include <QDateTime>
#include <QTimeZone>

namespace sv {
namespace {

using Kind = HistoryQueryNode::Kind;
using Comparison = HistoryPredicate::Comparison;

// Deeper nesting than this is refused rather than read by recursion without end.
constexpr int kMaxDepth = 64;

Error queryError(const QString& message) {
    return makeError(QStringLiteral("HistoryQuery"), 1, message);
}

QString quoted(const QString& s) {
    return QStringLiteral("\u201C%1\u201D").arg(s);
}

struct Token {
    enum Type { Word, Text, Number, Symbol, End } type = End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString& text)
        : m_text(text) {}

    Result<std::vector<Token>> tokens() {
        std::vector<Token> out;
        while (true) {
            while (m_at < m_text.size() && m_text.at(m_at).isSpace())
                ++m_at;
            if (m_at >= m_text.size())
                break;
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                auto text = quotedText(c);
                if (!text)
                    return text.error();
                out.push_back({Token::Text, text.value()});
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                const qsizetype from = m_at;
                while (m_at < m_text.size() &&
                       (m_text.at(m_at).isLetterOrNumber() || m_text.at(m_at) == QLatin1Char('_') ||
                        m_text.at(m_at) == QLatin1Char('.')))
                    ++m_at;
                out.push_back({Token::Word, m_text.mid(from, m_at - from)});
            } else if (c.isDigit() || (c == QLatin1Char('-') && m_at + 1 < m_text.size() &&
                                       m_text.at(m_at + 1).isDigit())) {
                const qsizetype from = m_at++;
                while (m_at < m_text.size() &&
                       (m_text.at(m_at).isDigit() || m_text.at(m_at) == QLatin1Char('.')))
                    ++m_at;
                out.push_back({Token::Number, m_text.mid(from, m_at - from)});
            } else {
                static const char* const kSymbols[] = {"==", "!=", "<>", "<=", ">=", "&&", "||",
                                                       "=",  "<",  ">",  "(",  ")",  "!"};
                bool found = false;
                for (const char* symbol : kSymbols) {
                    const QLatin1String s(symbol);
                    if (QStringView(m_text).mid(m_at).startsWith(s)) {
                        out.push_back({Token::Symbol, QString(s)});
                        m_at += s.size();
                        found = true;
                        break;
                    }
                }
                if (!found)
                    return queryError(
                        QStringLiteral("The query cannot contain %1.").arg(quoted(c)));
            }
        }
        out.push_back({Token::End, {}});
        return out;
    }

private:
    Result<QString> quotedText(QChar quote) {
        QString value;
        ++m_at;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at++);
            if (c == quote)
                return value;
            if (c == QLatin1Char('\\') && m_at < m_text.size()) {
                const QChar e = m_text.at(m_at++);
                value += e == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                         : e == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                                 : e;
                continue;
            }
            value += c;
        }
        return queryError(QStringLiteral("A quoted text is not closed."));
    }

    const QString& m_text;
    qsizetype m_at = 0;
};

bool isKeyword(const Token& t, const char* word) {
    return t.type == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The operator a token spells, in its canonical form; empty for none.
QString operatorOf(const Token& t) {
    if (t.type == Token::Symbol) {
        if (t.text == QLatin1String("==") || t.text == QLatin1String("="))
            return QStringLiteral("==");
        if (t.text == QLatin1String("!=") || t.text == QLatin1String("<>"))
            return QStringLiteral("!=");
        if (t.text == QLatin1String("<") || t.text == QLatin1String("<=") ||
            t.text == QLatin1String(">") || t.text == QLatin1String(">="))
            return t.text;
        return {};
    }
    for (const char* word : {"CONTAINS", "BEGINSWITH", "ENDSWITH"})
        if (isKeyword(t, word))
            return QLatin1String(word);
    return {};
}

std::optional<double> dateValue(const Token& t) {
    if (t.type == Token::Number) {
        bool ok = false;
        const double seconds = t.text.toDouble(&ok);
        return ok ? std::optional<double>(seconds) : std::nullopt;
    }
    if (t.type != Token::Text)
        return std::nullopt;
    const QString s = t.text.trimmed();
    QDateTime date;
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        date = QDateTime::fromString(s, QLatin1String(format));
        if (date.isValid())
            break;
    }
    if (date.isValid())
        date.setTimeZone(QTimeZone::utc());
    else if (s.contains(QLatin1Char('T')))
        date = QDateTime::fromString(s, Qt::ISODate); // with its own zone, else UTC
    if (!date.isValid())
        return std::nullopt;
    if (date.timeSpec() == Qt::LocalTime)
        date.setTimeZone(QTimeZone::utc());
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<int> flagValue(const Token& t) {
    const QString s = t.text.toUpper();
    if ((t.type == Token::Number || t.type == Token::Word || t.type == Token::Text) &&
        (s == QLatin1String("1") || s == QLatin1String("YES") || s == QLatin1String("TRUE")))
        return 1;
    if ((t.type == Token::Number || t.type == Token::Word || t.type == Token::Text) &&
        (s == QLatin1String("0") || s == QLatin1String("NO") || s == QLatin1String("FALSE")))
        return 0;
    return std::nullopt;
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens)
        : m_tokens(std::move(tokens)) {}

    Result<HistoryQueryNodePtr> query() {
        if (peek().type == Token::End)
            return queryError(QStringLiteral("The query is empty."));
        auto node = anyOf(0);
        if (!node)
            return node;
        if (peek().type != Token::End)
            return unexpected();
        return node;
    }

private:
    const Token& peek() const { return m_tokens[m_at]; }
    const Token& next() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }

    Error unexpected() const {
        if (peek().type == Token::End)
            return queryError(QStringLiteral("The query ends too early."));
        return queryError(
            QStringLiteral("The query cannot go on with %1 here.").arg(quoted(peek().text)));
    }

    Result<HistoryQueryNodePtr> group(Kind kind, int depth) {
        const bool isOr = kind == Kind::Or;
        auto first = isOr ? allOf(depth) : negated(depth);
        if (!first)
            return first;
        auto node = std::make_shared<HistoryQueryNode>();
        node->kind = kind;
        node->children.push_back(first.value());
        while (isOr ? (isKeyword(peek(), "OR") || peek().text == QLatin1String("||"))
                    : (isKeyword(peek(), "AND") || peek().text == QLatin1String("&&"))) {
            next();
            auto more = isOr ? allOf(depth) : negated(depth);
            if (!more)
                return more;
            node->children.push_back(more.value());
        }
        if (node->children.size() == 1)
            return node->children.front();
        // A group of the same kind inside is the same group.
        std::vector<HistoryQueryNodePtr> flat;
        for (const HistoryQueryNodePtr& child : node->children) {
            if (child->kind == kind)
                flat.insert(flat.end(), child->children.begin(), child->children.end());
            else
                flat.push_back(child);
        }
        node->children = std::move(flat);
        return node;
    }
    Result<HistoryQueryNodePtr> anyOf(int depth) { return group(Kind::Or, depth); }
    Result<HistoryQueryNodePtr> allOf(int depth) { return group(Kind::And, depth); }

    Result<HistoryQueryNodePtr> negated(int depth) {
        if (depth > kMaxDepth)
            return queryError(QStringLiteral("The query is nested too deeply."));
        if (isKeyword(peek(), "NOT") || peek().text == QLatin1String("!")) {
            next();
            auto inner = negated(depth + 1);
            if (!inner)
                return inner;
            auto node = std::make_shared<HistoryQueryNode>();
            node->kind = Kind::Not;
            node->children.push_back(inner.value());
            return node;
        }
        if (peek().type == Token::Symbol && peek().text == QLatin1String("(")) {
            next();
            auto inner = anyOf(depth + 1);
            if (!inner)
                return inner;
            if (!(peek().type == Token::Symbol && peek().text == QLatin1String(")")))
                return peek().type == Token::End
                           ? queryError(QStringLiteral("A parenthesis is not closed."))
                           : unexpected();
            next();
            return inner;
        }
        return rule();
    }

    Result<HistoryQueryNodePtr> rule() {
        const Token& name = peek();
        if (name.type != Token::Word)
            return unexpected();
        const HistoryQueryAttribute* attribute = historyQueryAttribute(name.text);
        if (!attribute)
            return queryError(QStringLiteral("Unknown attribute %1. Use originalFilename, date, "
                                             "isScreenshot, isDirectory or directUrl.")
                                  .arg(quoted(name.text)));
        next();
        const QString op = operatorOf(peek());
        if (op.isEmpty())
            return peek().type == Token::End
                       ? queryError(QStringLiteral("%1 needs a comparison such as == or CONTAINS.")
                                        .arg(quoted(attribute->keyPath)))
                       : unexpected();
        if (!attribute->operators.contains(op))
            return queryError(QStringLiteral("%1 cannot be compared with %2.")
                                  .arg(quoted(attribute->keyPath), op));
        next();
        const Token value = next();
        if (value.type == Token::End || value.type == Token::Symbol)
            return queryError(QStringLiteral("%1 %2 needs a value.").arg(attribute->keyPath, op));
        auto node = std::make_shared<HistoryQueryNode>();
        node->keyPath = attribute->keyPath;
        node->op = op;
        switch (attribute->kind) {
        case HistoryQueryAttribute::Kind::Text:
            if (value.type != Token::Text)
                return queryError(QStringLiteral("%1 takes a text in quotes, such as \"report\".")
                                      .arg(quoted(attribute->keyPath)));
            node->value = value.text;
            node->valueText = quotedHistoryQueryValue(value.text);
            break;
        case HistoryQueryAttribute::Kind::Date: {
            const std::optional<double> seconds = dateValue(value);
            if (!seconds)
                return queryError(QStringLiteral("%1 is not a date. Write it as \"2030-01-01\" or "
                                                 "\"2030-01-01 12:30\".")
                                      .arg(quoted(value.text)));
            node->value = *seconds;
            node->valueText = value.type == Token::Text
                                  ? quotedHistoryQueryValue(value.text.trimmed())
                                  : value.text;
            break;
        }
        case HistoryQueryAttribute::Kind::Flag: {
            const std::optional<int> flag = flagValue(value);
            if (!flag)
                return queryError(
                    QStringLiteral("%1 takes 1 or 0.").arg(quoted(attribute->keyPath)));
            node->value = *flag;
            node->valueText = QString::number(*flag);
            break;
        }
        }
        return node;
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

Comparison comparisonOf(const QString& op) {
    if (op == QLatin1String("!="))
        return Comparison::NotEqual;
    if (op == QLatin1String("<"))
        return Comparison::Less;
    if (op == QLatin1String("<="))
        return Comparison::LessOrEqual;
    if (op == QLatin1String(">"))
        return Comparison::Greater;
    if (op == QLatin1String(">="))
        return Comparison::GreaterOrEqual;
    if (op == QLatin1String("CONTAINS"))
        return Comparison::Contains;
    if (op == QLatin1String("BEGINSWITH"))
        return Comparison::BeginsWith;
    if (op == QLatin1String("ENDSWITH"))
        return Comparison::EndsWith;
    return Comparison::Equal;
}

HistoryPredicate predicateOf(const HistoryQueryNode& node) {
    switch (node.kind) {
    case Kind::Rule:
        // The attribute was checked against the same list the predicate knows.
        return HistoryPredicate::compare(node.keyPath, comparisonOf(node.op), node.value)
            .value_or(HistoryPredicate::negation({}));
    case Kind::Not:
        return HistoryPredicate::negation(predicateOf(*node.children.front()));
    case Kind::And:
    case Kind::Or: {
        QList<HistoryPredicate> members;
        for (const HistoryQueryNodePtr& child : node.children)
            members << predicateOf(*child);
        return node.kind == Kind::And ? HistoryPredicate::allOf(members)
                                      : HistoryPredicate::anyOf(members);
    }
    }
    return {};
}

} // namespace

const std::vector<HistoryQueryAttribute>& historyQueryAttributes() {
    static const QStringList text = {QStringLiteral("CONTAINS"), QStringLiteral("BEGINSWITH"),
                                     QStringLiteral("ENDSWITH"), QStringLiteral("=="),
                                     QStringLiteral("!=")};
    static const QStringList ordered = {QStringLiteral("=="), QStringLiteral("!="),
                                        QStringLiteral("<"),  QStringLiteral("<="),
                                        QStringLiteral(">"),  QStringLiteral(">=")};
    static const QStringList flag = {QStringLiteral("=="), QStringLiteral("!=")};
    using K = HistoryQueryAttribute::Kind;
    static const std::vector<HistoryQueryAttribute> attributes = {
        {QStringLiteral("originalFilename"), K::Text, text},
        {QStringLiteral("date"), K::Date, ordered},
        {QStringLiteral("isScreenshot"), K::Flag, flag},
        {QStringLiteral("isDirectory"), K::Flag, flag},
        {QStringLiteral("directUrl"), K::Text, text}};
    return attributes;
}

const HistoryQueryAttribute* historyQueryAttribute(const QString& keyPath) {
    for (const HistoryQueryAttribute& a : historyQueryAttributes())
        if (a.keyPath.compare(keyPath, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

QString quotedHistoryQueryValue(const QString& value) {
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QString historyQueryText(const HistoryQueryNode& node) {
    switch (node.kind) {
    case Kind::Rule:
        return node.keyPath + QLatin1Char(' ') + node.op + QLatin1Char(' ') + node.valueText;
    case Kind::Not:
        return QStringLiteral("NOT (") + historyQueryText(*node.children.front()) +
               QLatin1Char(')');
    case Kind::And:
    case Kind::Or: {
        QStringList parts;
        for (const HistoryQueryNodePtr& child : node.children) {
            const QString part = historyQueryText(*child);
            // AND binds before OR: an OR inside an AND keeps its parentheses.
            parts << (node.kind == Kind::And && child->kind == Kind::Or
                          ? QLatin1Char('(') + part + QLatin1Char(')')
                          : part);
        }
        return parts.join(node.kind == Kind::And ? QStringLiteral(" AND ")
                                                 : QStringLiteral(" OR "));
    }
    }
    return {};
}

Result<HistoryQuery> compileHistoryQuery(const QString& text) {
    Lexer lexer(text);
    auto tokens = lexer.tokens();
    if (!tokens)
        return tokens.error();
    Parser parser(std::move(tokens.value()));
    auto root = parser.query();
    if (!root)
        return root.error();
    return HistoryQuery{root.value(), historyQueryText(*root.value()), predicateOf(*root.value())};
}

QString defaultHistoryQueryText() {
    return QStringLiteral("originalFilename CONTAINS \"\"");
}

bool isDefaultHistoryQuery(const QString& text) {
    const auto query = compileHistoryQuery(text);
    return query && query.value().text == defaultHistoryQueryText();
}

} // namespace sv

#include "annotation/model/redaction/RedactionRegex.h"

#include <QHash>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace sv {

struct RedactionRegex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// The deepest backtracking stack a match may use, in bytes.
constexpr int32_t kStackLimit = 1 << 20;

icu::UnicodeString unicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

} // namespace

namespace {

// What an ICU pattern error means, in words.
QString describe(const QString& name, QChar at) {
    static const QHash<QString, QString> words{
        {QStringLiteral("U_REGEX_MISMATCHED_PAREN"), QStringLiteral("A parenthesis is not closed")},
        {QStringLiteral("U_REGEX_MISSING_CLOSE_BRACKET"),
         QStringLiteral("A bracket of a character set is not closed")},
        {QStringLiteral("U_REGEX_RULE_SYNTAX"),
         QStringLiteral("Something stands where the pattern cannot have it")},
        {QStringLiteral("U_REGEX_BAD_ESCAPE_SEQUENCE"),
         QStringLiteral("A backslash starts an escape that does not exist")},
        {QStringLiteral("U_REGEX_PROPERTY_SYNTAX"),
         QStringLiteral("A Unicode property is not written correctly")},
        {QStringLiteral("U_REGEX_UNIMPLEMENTED"),
         QStringLiteral("The pattern uses a feature that is not supported")},
        {QStringLiteral("U_REGEX_NUMBER_TOO_BIG"), QStringLiteral("A number is too large")},
        {QStringLiteral("U_REGEX_BAD_INTERVAL"),
         QStringLiteral("A repetition in braces is not written correctly")},
        {QStringLiteral("U_REGEX_MAX_LT_MIN"),
         QStringLiteral("A repetition's maximum is smaller than its minimum")},
        {QStringLiteral("U_REGEX_INVALID_BACK_REF"),
         QStringLiteral("A back reference names a group that does not exist")},
        {QStringLiteral("U_REGEX_INVALID_FLAG"), QStringLiteral("A flag is not known")},
        {QStringLiteral("U_REGEX_LOOK_BEHIND_LIMIT"),
         QStringLiteral("A look-behind must have a limited length")},
        {QStringLiteral("U_REGEX_SET_CONTAINS_STRING"),
         QStringLiteral("A character set cannot contain a string")},
        {QStringLiteral("U_REGEX_INVALID_RANGE"),
         QStringLiteral("A range in a character set ends before it starts")},
        {QStringLiteral("U_REGEX_PATTERN_TOO_BIG"), QStringLiteral("The pattern is too long")},
        {QStringLiteral("U_REGEX_INVALID_CAPTURE_GROUP_NAME"),
         QStringLiteral("A group name is not valid")},
        {QStringLiteral("U_REGEX_OCTAL_TOO_BIG"), QStringLiteral("An octal escape is too large")},
    };
    if (name == QLatin1String("U_REGEX_MISMATCHED_PAREN") && at == QLatin1Char(')'))
        return QStringLiteral("A parenthesis is closed that was not opened");
    return words.value(name, QStringLiteral("The pattern is not a valid regular expression"));
}

} // namespace

QString RedactionRegex::CompileError::message(int shift) const {
    const QString what = describe(name, at);
    return offset >= 0 ? QStringLiteral("%1 (at character %2).").arg(what).arg(offset + shift + 1)
                       : what + QLatin1Char('.');
}

std::optional<RedactionRegex> RedactionRegex::compile(const QString& pattern, CompileError* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(unicode(pattern), 0, parse, status));
    if (U_FAILURE(status) || !compiled) {
        if (error) {
            error->name = QString::fromLatin1(u_errorName(status));
            error->offset = parse.offset;
            // ICU points just past the character it stumbled on.
            error->at = parse.offset > 0 && parse.offset <= pattern.size()
                            ? pattern.at(parse.offset - 1)
                            : QChar();
        }
        return std::nullopt;
    }
    RedactionRegex regex;
    regex.m_pattern = std::make_shared<const Compiled>(Compiled{std::move(compiled)});
    regex.m_source = pattern;
    return regex;
}

RedactionRegex::Matches RedactionRegex::findAll(const QString& text, int timeLimit,
                                                int maxMatches) const {
    Matches out;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return out;
    matcher->setTimeLimit(std::max(0, timeLimit), status);
    matcher->setStackLimit(kStackLimit, status);
    while (true) {
        status = U_ZERO_ERROR;
        if (!matcher->find(status)) {
            out.timedOut = status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW;
            break;
        }
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        out.matches.append({start, end - start});
        if (maxMatches > 0 && out.matches.size() >= maxMatches)
            break;
    }
    return out;
}

} // namespace sv

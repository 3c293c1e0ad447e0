#include "annotation/model/redaction/RedactionRegex.h"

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

QString RedactionRegex::CompileError::message() const {
    return offset >= 0 ? QStringLiteral("%1 at offset %2").arg(name).arg(offset) : name;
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

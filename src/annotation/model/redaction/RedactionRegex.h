#pragma once

// Regular expressions of the automatic redaction, in ICU's dialect (look-behind, \b, inline
// flags, bounded repetition) over UTF-16 text, so that the ranges are UTF-16 code units. Patterns
// compile with no flags. Every search is bounded by a time limit (in ICU's steps, about a
// millisecond each) and a stack limit, so a runaway pattern ends as "timed out" instead of
// blocking.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace sv {

class RedactionRegex {
public:
    struct Match {
        int start = 0;  // UTF-16 code units from the start of the text
        int length = 0; // UTF-16 code units
    };
    struct Matches {
        QList<Match> matches;
        bool timedOut = false; // the search hit its time or stack limit; `matches` are those before
    };
    // A compile error: ICU's error name (for the log), the offset in the pattern where it was
    // found, and the character just before it (the one ICU stumbled on).
    struct CompileError {
        QString name;
        int offset = -1;
        QChar at;
        // What is wrong, in words, with the character's place counted from 1 ("A parenthesis is
        // not closed (at character 4)."); `shift` moves the place for a pattern that was trimmed.
        QString message(int shift = 0) const;
    };

    // The pattern compiled as it stands (callers trim it first); none when it does not compile.
    static std::optional<RedactionRegex> compile(const QString& pattern,
                                                 CompileError* error = nullptr);

    // Every match over the whole text, in order; the search stops after maxMatches matches
    // (0: no limit) or when the time limit (ICU steps; 0: none) runs out.
    Matches findAll(const QString& text, int timeLimit, int maxMatches = 0) const;

    QString pattern() const { return m_source; }

private:
    struct Compiled;                           // ICU's pattern, shared by copies
    std::shared_ptr<const Compiled> m_pattern; // matchers are made per search
    QString m_source;
};

} // namespace sv

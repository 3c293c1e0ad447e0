#pragma once

// Quoting for commands run by a remote POSIX shell: a word in single quotes, a single quote
// inside written as '\'' (close, escaped quote, reopen), so no character of a word can change the
// command. Paths follow "--" so that one starting with "-" is not read as an option.

#include <QString>
#include <QStringList>

namespace sv {

// "it's" → 'it'\''s'; the empty word → ''.
QString shellQuote(const QString& word);

// `program` and `options`, then "--", then every path quoted:
// shellCommand("mkdir", {"-p"}, {"a b/it's"}) → mkdir -p -- 'a b/it'\''s'.
// The program and options stay bare when they hold only characters that a shell takes
// literally (letters, digits and "-_./=:,+@"); anything else is quoted too.
QString shellCommand(const QString& program, const QStringList& options, const QStringList& paths);

} // namespace sv

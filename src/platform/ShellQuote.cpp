#include "platform/ShellQuote.h"

namespace sv {

namespace {

bool isLiteralWord(const QString& word) {
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const bool literal = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                             (u >= '0' && u <= '9') || QStringView(u"-_./=:,+@").contains(c);
        if (!literal)
            return false;
    }
    return true;
}

QString bareOrQuoted(const QString& word) {
    return isLiteralWord(word) ? word : shellQuote(word);
}

} // namespace

QString shellQuote(const QString& word) {
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString shellCommand(const QString& program, const QStringList& options, const QStringList& paths) {
    QStringList words{bareOrQuoted(program)};
    for (const QString& option : options)
        words << bareOrQuoted(option);
    words << QStringLiteral("--");
    for (const QString& path : paths)
        words << shellQuote(path);
    return words.join(QLatin1Char(' '));
}

} // namespace sv

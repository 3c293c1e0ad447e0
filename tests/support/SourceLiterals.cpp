#include "SourceLiterals.h"

namespace sv::test {

QList<Literal> literals(const QString& source) {
    QList<Literal> out;
    int line = 1;
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && i + 1 < n && source[i + 1] == QLatin1Char('/')) {
            while (i < n && source[i] != QLatin1Char('\n'))
                ++i;
            --i;
        } else if (c == QLatin1Char('/') && i + 1 < n && source[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(source[i] == QLatin1Char('*') && source[i + 1] == QLatin1Char('/'))) {
                if (source[i] == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('\'')) {
            // A character literal ('"' among them).
            ++i;
            while (i < n && source[i] != QLatin1Char('\'')) {
                if (source[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
        } else if (c == QLatin1Char('"')) {
            const bool raw = i > 0 && source[i - 1] == QLatin1Char('R');
            Literal literal{line, {}};
            if (raw) {
                const qsizetype open = source.indexOf(QLatin1Char('('), i);
                const QString delimiter = QLatin1Char(')') + source.mid(i + 1, open - i - 1) + QLatin1Char('"');
                const qsizetype close = source.indexOf(delimiter, open);
                literal.text = source.mid(open + 1, close - open - 1);
                line += static_cast<int>(literal.text.count(QLatin1Char('\n')));
                i = close + delimiter.size() - 1;
            } else {
                ++i;
                while (i < n && source[i] != QLatin1Char('"')) {
                    if (source[i] == QLatin1Char('\\') && i + 1 < n) {
                        literal.text += source[i];
                        ++i;
                    }
                    literal.text += source[i];
                    ++i;
                }
            }
            out << literal;
        }
    }
    return out;
}

} // namespace sv::test

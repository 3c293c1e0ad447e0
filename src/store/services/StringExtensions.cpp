#include "store/services/StringExtensions.h"

#include "platform/UserDefaults.h"

#include <QRegularExpression>

namespace sv {

QString StringExtensions::urlencode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            break;
        if (c == ' ')
            out += QLatin1Char('+');
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~')
            out += QLatin1Char(static_cast<char>(c));
        else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0x0f]);
        }
    }
    return out;
}

QString StringExtensions::slugalize(const QString& text, const QString& replacement) {
    // The word characters of ICU's \w, spelled out: PCRE's \w leaves out marks and letter
    // numbers, which would split decomposed accents ("e" + U+0301) from their letters.
    static const QRegularExpression notWord(
        QStringLiteral("[^\\p{L}\\p{M}\\p{Nd}\\p{Nl}\\p{Pc}\\x{200C}\\x{200D}.]+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString result = text;
    result.replace(notWord, replacement);
    static const QRegularExpression onlyDots(QStringLiteral("^\\.+$"));
    if (onlyDots.match(result).hasMatch())
        result = replacement.repeated(result.size());
    return result;
}

QString StringExtensions::slugalize(const QString& text) {
    return slugalize(text, replacementForSetting(UserDefaults::standard().integerForKey(
                               QStringLiteral("filenameSpaceReplacement"))));
}

QString StringExtensions::replacementForSetting(qint64 setting) {
    if (setting == 1)
        return QStringLiteral("_");
    if (setting == 2)
        return QStringLiteral("+");
    return QStringLiteral("-");
}

} // namespace sv

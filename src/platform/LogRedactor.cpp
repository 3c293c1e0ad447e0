#include "platform/LogRedactor.h"

#include <QRegularExpression>
#include <array>

namespace sv {

namespace {

// The patterns below are created once and never destroyed: the log writer thread may still be
// redacting while the process runs its exit handlers.

constexpr auto kCi = QRegularExpression::CaseInsensitiveOption;

QString normalizedKey(const QString& key) {
    QString n;
    n.reserve(key.size());
    for (QChar c : key)
        if (c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
            n += c.toLower();
    return n;
}

bool isSensitiveKey(const QString& normalized, bool isQueryParameter) {
    if (normalized == QLatin1String("key"))
        return isQueryParameter;
    static const std::array<QLatin1String, 5> exact = {
        QLatin1String("pass"), QLatin1String("sig"), QLatin1String("awsaccesskeyid"),
        QLatin1String("cookie"), QLatin1String("setcookie")};
    for (const auto& e : exact)
        if (normalized == e)
            return true;
    static const std::array<QLatin1String, 21> suffixes = {
        QLatin1String("password"),     QLatin1String("passwd"),
        QLatin1String("passphrase"),   QLatin1String("secret"),
        QLatin1String("token"),        QLatin1String("apikey"),
        QLatin1String("appkey"),       QLatin1String("applicationkey"),
        QLatin1String("accountkey"),   QLatin1String("secretkey"),
        QLatin1String("privatekey"),   QLatin1String("encryptionkey"),
        QLatin1String("signingkey"),   QLatin1String("sessionkey"),
        QLatin1String("masterkey"),    QLatin1String("signature"),
        QLatin1String("credential"),   QLatin1String("credentials"),
        QLatin1String("deletehash"),   QLatin1String("verifier"),
        QLatin1String("authorization")};
    for (const auto& s : suffixes)
        if (normalized.endsWith(s))
            return true;
    return false;
}

// Names whose unquoted "Name: value" form is an HTTP header carrying a secret.
bool isSecretHeader(const QString& key, const QString& normalized) {
    if (normalized == QLatin1String("authorization") ||
        normalized == QLatin1String("proxyauthorization") ||
        normalized == QLatin1String("cookie") || normalized == QLatin1String("setcookie"))
        return true;
    return key.contains(QLatin1Char('-')) && isSensitiveKey(normalized, false);
}

// Length of an authorisation scheme word plus the blanks after it at `pos`, or 0.
qsizetype schemeLength(const QString& text, qsizetype pos, qsizetype end) {
    static const QRegularExpression& re = *new QRegularExpression(
        QStringLiteral("\\G(?:basic|bearer|digest|aws4-hmac-sha256|aws|sharedkeylite|sharedkey|"
                       "oauth|token|negotiate|ntlm|hawk)[ \\t]+"),
        kCi);
    const auto m = re.match(QStringView(text).first(end), pos);
    return m.hasMatch() ? m.capturedLength() : 0;
}

qsizetype endOfLine(const QString& text, qsizetype pos) {
    while (pos < text.size() && text[pos] != QLatin1Char('\n') && text[pos] != QLatin1Char('\r'))
        ++pos;
    return pos;
}

// Position of the quote that closes a value opened by `quote` just before `pos`; a backslash
// escapes the next character. Returns -1 when the line ends first.
qsizetype closingQuote(const QString& text, qsizetype pos, QChar quote) {
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == QLatin1Char('\\')) {
            ++pos;
            continue;
        }
        if (c == quote)
            return pos;
        if (c == QLatin1Char('\n'))
            return -1;
    }
    return -1;
}

bool isBareTerminator(QChar c, bool jsonContext) {
    if (c.isSpace())
        return true;
    switch (c.unicode()) {
    case '&':
    case '"':
    case '\'':
    case ',':
    case ';':
    case '<':
    case '>':
        return true;
    case '}':
    case ']':
        return jsonContext;
    default:
        return false;
    }
}

QString redactPrivateKeys(const QString& text) {
    static const QRegularExpression& re = *new QRegularExpression(
        QStringLiteral("(-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----)(.*?)"
                       "(-----END (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----|\\z)"),
        kCi | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).sliced(last, m.capturedStart() - last);
        out += m.captured(1) + LogRedactor::kReplacement + m.captured(3);
        last = m.capturedEnd();
    }
    if (last == 0)
        return text;
    out += QStringView(text).sliced(last);
    return out;
}

QString replaceAll(const QString& text, const QRegularExpression& re, const QString& with) {
    QString copy = text;
    return copy.replace(re, with);
}

// <key>password</key><string>…</string> in XML property lists.
QString redactPlistValues(const QString& text) {
    static const QRegularExpression& re = *new QRegularExpression(
        QStringLiteral("<key>\\s*([^<]*?)\\s*</key>\\s*<(string|data|integer)>([^<]*)</\\2>"), kCi);
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!isSensitiveKey(normalizedKey(m.captured(1)), false) || m.capturedLength(3) == 0)
            continue;
        out += QStringView(text).sliced(last, m.capturedStart(3) - last);
        out += LogRedactor::kReplacement;
        last = m.capturedEnd(3);
    }
    if (last == 0)
        return text;
    out += QStringView(text).sliced(last);
    return out;
}

// key=value, key = value;, "key": "value", 'key': 'value', \"key\":\"value\", Header: value.
QString redactKeyValues(const QString& text) {
    static const QRegularExpression& keyRe = *new QRegularExpression(
        QStringLiteral("(?<![A-Za-z0-9_.\\-])(\\\\?[\"']|)([A-Za-z][A-Za-z0-9_.\\-]*)\\1"
                       "[ \\t]*([:=])[ \\t]*"));
    QString out;
    qsizetype copied = 0; // text[0, copied) is already in `out`
    qsizetype pos = 0;
    while (pos < text.size()) {
        const auto m = keyRe.match(text, pos);
        if (!m.hasMatch())
            break;
        pos = m.capturedEnd();
        const QString quote = m.captured(1);
        const QString key = m.captured(2);
        const bool colon = m.captured(3) == QLatin1String(":");
        const QString n = normalizedKey(key);
        const qsizetype keyStart = m.capturedStart(2) - quote.size();
        const bool query = keyStart > 0 && (text[keyStart - 1] == QLatin1Char('?') ||
                                            text[keyStart - 1] == QLatin1Char('&') ||
                                            text[keyStart - 1] == QLatin1Char(';'));
        if (!isSensitiveKey(n, query))
            continue;
        if (pos >= text.size())
            break;
        const QChar first = text[pos];
        const bool quotedValue =
            first == QLatin1Char('"') || first == QLatin1Char('\'') || first == QLatin1Char('\\');
        // Unquoted "name: value" is prose ("Could not read password: …") unless the name is a
        // secret header or the value is quoted as data.
        const bool header = colon && quote.isEmpty() && isSecretHeader(key, n);
        if (colon && quote.isEmpty() && !header && !quotedValue)
            continue;
        const bool isAuthorization = n.endsWith(QLatin1String("authorization"));

        qsizetype begin = pos;
        qsizetype end = pos;
        if (first == QLatin1Char('{') || first == QLatin1Char('['))
            continue;
        if (first == QLatin1Char('\\') && begin + 1 < text.size() &&
            text[begin + 1] == QLatin1Char('"')) {
            begin += 2;
            const qsizetype close = text.indexOf(QLatin1String("\\\""), begin);
            end = close < 0 ? endOfLine(text, begin) : close;
        } else if (first == QLatin1Char('"') || first == QLatin1Char('\'')) {
            begin += 1;
            const qsizetype close = closingQuote(text, begin, first);
            end = close < 0 ? endOfLine(text, begin) : close;
        } else if (header) {
            end = endOfLine(text, begin);
            while (end > begin && text[end - 1].isSpace())
                --end;
        } else {
            while (end < text.size() && !isBareTerminator(text[end], !quote.isEmpty()))
                ++end;
            // JSON literals say that no secret is there, which helps reading the log.
            static const QStringList& literals = *new QStringList{
                QStringLiteral("null"), QStringLiteral("true"), QStringLiteral("false")};
            if (!quote.isEmpty() && literals.contains(text.mid(begin, end - begin)))
                continue;
        }
        if (isAuthorization)
            begin += schemeLength(text, begin, end);
        if (end <= begin) {
            pos = std::max(pos, end);
            continue;
        }
        out += QStringView(text).sliced(copied, begin - copied);
        out += LogRedactor::kReplacement;
        copied = end;
        pos = end;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

} // namespace

QString LogRedactor::redact(const QString& text) {
    // Most messages hold none of the trigger words: leave them without running the passes.
    static const QRegularExpression& trigger = *new QRegularExpression(
        QStringLiteral("pass|secret|token|key|sig|auth|cred|hash|dec=|private|cookie|verifier|"
                       "bearer|eyJ|://[^\\s/@]*:[^\\s/@]*@"),
        kCi);
    if (text.isEmpty() || !trigger.match(text).hasMatch())
        return text;

    static const QRegularExpression& userInfo = *new QRegularExpression(
        QStringLiteral("\\b([a-z][a-z0-9+.\\-]*://[^\\s/?#@:]*:)(?!<redacted>@)[^\\s/?#@]+@"), kCi);
    static const QRegularExpression& sas = *new QRegularExpression(
        QStringLiteral(
            "(?<![A-Za-z0-9_\\-])sv=[^\\s\"'<>#?]*?(?<![A-Za-z0-9_\\-])sig=[^\\s\"'<>#]*"),
        kCi);
    static const QRegularExpression& decKey =
        *new QRegularExpression(QStringLiteral("#dec=[^\\s\"'<>]+"), kCi);
    static const QRegularExpression& jwt = *new QRegularExpression(
        QStringLiteral("\\beyJ[A-Za-z0-9_\\-]{4,}\\.[A-Za-z0-9_\\-]{4,}\\.[A-Za-z0-9_\\-]*"));
    static const QRegularExpression& bearer = *new QRegularExpression(
        QStringLiteral("\\b(Bearer[ \\t]+)(?!<redacted>)[A-Za-z0-9\\-._~+/]{8,}=*"), kCi);

    QString s = redactPrivateKeys(text);
    s = replaceAll(s, userInfo, QStringLiteral("\\1<redacted>@"));
    s = replaceAll(s, sas, kReplacement);
    s = replaceAll(s, jwt, kReplacement);
    s = replaceAll(s, bearer, QStringLiteral("\\1<redacted>"));
    s = redactPlistValues(s);
    s = redactKeyValues(s);
    // Last, so that a key/value pass over "token=t#dec=k" sees the raw text.
    return replaceAll(s, decKey, QStringLiteral("#dec=<redacted>"));
}

} // namespace sv

#include "annotation/model/redaction/SensitiveTextDetector.h"

#include "annotation/model/redaction/AutoRedactStore.h"

#include <algorithm>
#include <optional>

namespace sv::autoredact {

namespace {

struct Hit {
    int start = 0;
    int length = 0;
    QString id;
    bool requiresLuhn = false;
};

} // namespace

const QList<BuiltInPattern>& builtInRedactionPatterns() {
    static const QList<BuiltInPattern> table = [] {
        const struct {
            const char* id;
            const char* pattern;
            bool luhn;
        } entries[] = {
            {"uuid",
             R"(\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}?)",
             false},
            {"email", R"([A-Z0-9a-z._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,64})", false},
            {"url",
             R"((?i)https?://[^\s]+|(?<![@\w/])(?:[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?\.)+[a-zA-Z]{2,}(?:/[^\s]*)?)",
             false},
            {"ipv4",
             R"(\b(?:(?:25[0-5]|2[0-4]\d|[01]?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|[01]?\d?\d)\b)",
             false},
            {"phone", R"((?<!\d)\+\s*[\d\s().-]{7,}\d)", false},
            {"card", R"(\b(?:\d[ -]*?){13,19}\b)", true},
        };
        QList<BuiltInPattern> out;
        for (const auto& e : entries)
            if (auto regex = RedactionRegex::compile(QString::fromLatin1(e.pattern)))
                out.append({QString::fromLatin1(e.id), *regex, e.luhn});
        return out;
    }();
    return table;
}

QSet<QString> enabledIdentifiers(const AutoRedactMatchOptions& o) {
    QSet<QString> ids;
    if (o.creditCard)
        ids.insert(QStringLiteral("card"));
    if (o.phoneNumbers)
        ids.insert(QStringLiteral("phone"));
    if (o.emailAddresses)
        ids.insert(QStringLiteral("email"));
    if (o.uuids)
        ids.insert(QStringLiteral("uuid"));
    if (o.ipv4Addresses)
        ids.insert(QStringLiteral("ipv4"));
    if (o.urls)
        ids.insert(QStringLiteral("url"));
    return ids;
}

bool canRun(const AutoRedactMatchOptions& options, const QList<AutoRedactCustomRule>& rules) {
    return options.anyEnabled() ||
           std::any_of(rules.cbegin(), rules.cend(), [](const AutoRedactCustomRule& r) {
               return r.isEnabled && isValidPattern(r.pattern);
           });
}

bool passesLuhn(const QString& text) {
    QList<int> digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits << (c.unicode() - u'0');
    if (digits.size() < kMinimumLuhnDigits)
        return false;
    int sum = 0;
    for (qsizetype k = 0; k < digits.size(); ++k) {
        const int d = digits.at(digits.size() - 1 - k);
        sum += k % 2 == 1 ? (d >= 5 ? 2 * d - 9 : 2 * d) : d;
    }
    return sum % 10 == 0;
}

Result<SensitiveTextResult> detectSensitiveRects(const QImage& image, QSizeF canvasSize,
                                                 const AutoRedactMatchOptions& options,
                                                 const QList<AutoRedactCustomRule>& rules,
                                                 TextRecognizer& recognizer,
                                                 const CancelToken& cancel) {
    SensitiveTextResult result;
    const QSet<QString> enabled = enabledIdentifiers(options);
    // The user's rules compiled once for the run (the same matches as compiling per line).
    struct Rule {
        QString title;
        RedactionRegex regex;
        bool skipped = false;
    };
    QList<Rule> custom;
    for (const AutoRedactCustomRule& r : rules) {
        if (!r.isEnabled)
            continue;
        const QString trimmed = trimmedPattern(r.pattern);
        if (trimmed.isEmpty())
            continue;
        if (auto regex = RedactionRegex::compile(trimmed))
            custom.append({r.title, *regex});
    }
    if (custom.isEmpty() && enabled.isEmpty())
        return result;

    Result<QList<RecognizedLine>> lines = recognizer.recognize(image, cancel);
    if (!lines)
        return lines.error();
    const double W = canvasSize.width(), H = canvasSize.height();
    const QRectF canvas(0, 0, W, H);
    QList<SensitiveBox> found;
    for (const RecognizedLine& line : *lines) {
        if (cancel.isCancelled())
            return makeError(textrecognizers::errorDomain, 3,
                             QStringLiteral("the detection was cancelled"));
        QList<Hit> hits;
        for (const BuiltInPattern& p : builtInRedactionPatterns()) {
            if (!enabled.contains(p.id))
                continue;
            for (const RedactionRegex::Match& m :
                 p.regex.findAll(line.text, kLineTimeLimit).matches)
                hits.append({m.start, m.length, p.id, p.requiresLuhn});
        }
        for (Rule& r : custom) {
            if (r.skipped)
                continue;
            const RedactionRegex::Matches m = r.regex.findAll(line.text, kLineTimeLimit);
            if (m.timedOut) {
                // Too slow for this line: the rule sits out the rest of the run, its matches too.
                r.skipped = true;
                result.timedOut << r.title;
                continue;
            }
            for (const RedactionRegex::Match& match : m.matches)
                hits.append({match.start, match.length, r.title, false});
        }
        std::stable_sort(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) { return a.start < b.start; });
        for (const Hit& hit : hits) {
            const std::optional<QRectF> box = line.normalizedBox(hit.start, hit.length);
            if (!box)
                continue;
            QRectF r(box->x() * W, (1 - box->y() - box->height()) * H, box->width() * W,
                     box->height() * H);
            r.adjust(-kPadding, -kPadding, kPadding, kPadding);
            r = r.intersected(canvas).normalized();
            if (!(r.width() >= kMinimumSide) || !(r.height() >= kMinimumSide))
                continue;
            const QString text = line.text.mid(hit.start, hit.length);
            if (hit.requiresLuhn && !passesLuhn(text))
                continue;
            found.append({r, {{hit.id, text, r}}});
        }
    }
    result.boxes = merge(std::move(found));
    return result;
}

RegexPreview previewMatches(const QString& pattern, const QString& sample) {
    RegexPreview preview;
    const QString trimmed = trimmedPattern(pattern);
    if (trimmed.isEmpty())
        return preview;
    RedactionRegex::CompileError error;
    const std::optional<RedactionRegex> regex = RedactionRegex::compile(trimmed, &error);
    if (!regex) {
        // The place counts in the pattern as typed, before its blanks were trimmed.
        int leading = 0;
        while (leading < pattern.size() && pattern.at(leading).isSpace())
            ++leading;
        preview.error = error.message(leading);
        return preview;
    }
    // One more than the rows shown tells whether there are more; the rest are counted only as
    // far as the time limit lets the search go.
    const RedactionRegex::Matches m = regex->findAll(sample, kPreviewTimeLimit);
    preview.timedOut = m.timedOut;
    for (const RedactionRegex::Match& match : m.matches) {
        if (preview.matches.size() < kPreviewRows)
            preview.matches << sample.mid(match.start, match.length);
        else
            ++preview.more;
    }
    return preview;
}

} // namespace sv::autoredact

#pragma once

// Finds sensitive text in a picture: text recognition, then the six built-in patterns (each
// switched by its category) and the user's enabled rules over every line, each hit's box in
// canvas points grown by 10 on every side and cut to the canvas, payment card numbers checked
// with the Luhn rule, and the boxes that overlap or touch merged. Runs on any thread; only the
// built-in table is shared (compiled once, read-only).

#include "annotation/model/AutoRedactSettings.h"
#include "annotation/model/redaction/RedactionRegex.h"
#include "annotation/model/redaction/TextRecognizer.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QStringList>

namespace sv {

// One kept hit: its category ("card", "phone" …) or its rule's title, the matched text and its
// padded box.
struct SensitiveHit {
    QString id;
    QString text;
    QRectF rect;
};

struct SensitiveBox {
    QRectF rect;              // canvas points, top-left origin
    QList<SensitiveHit> hits; // the hits merged into it: those of i, then those of j
};

struct SensitiveTextResult {
    QList<SensitiveBox> boxes;
    QStringList timedOut; // titles of the custom rules that ran out of time (skipped afterwards)
};

namespace autoredact {

inline constexpr double kPadding = 10;
inline constexpr double kMinimumSide = 4;
inline constexpr int kMinimumLuhnDigits = 13;
// ICU steps (about a millisecond each) a rule may spend on one line.
inline constexpr int kLineTimeLimit = 250;

struct BuiltInPattern {
    QString id;
    RedactionRegex regex;
    bool requiresLuhn = false;
};
// The six built-in patterns in their fixed order (uuid, email, url, ipv4, phone, card).
const QList<BuiltInPattern>& builtInRedactionPatterns();

// The category identifiers the options switch on.
QSet<QString> enabledIdentifiers(const AutoRedactMatchOptions& options);

// Whether a run can find anything: a category on, or an enabled rule with a valid pattern.
bool canRun(const AutoRedactMatchOptions& options, const QList<AutoRedactCustomRule>& rules);

// The Luhn check of the digits among `text` (at least 13 of them).
bool passesLuhn(const QString& text);

// Merges until no two boxes intersect (closed intervals: boxes that share an edge merge): the
// first intersecting pair (i, j) in scan order becomes its union, appended at the end, and the
// scan restarts. `mergeNaive` is that restarting scan as written; `merge` gives the same list,
// resuming where a restart would first find a pair again and asking a grid of the boxes which
// pair that is, in about linear time for boxes spread over a picture.
QList<SensitiveBox> merge(QList<SensitiveBox> boxes);
QList<SensitiveBox> mergeNaive(QList<SensitiveBox> boxes);
bool intersects(const QRectF& a, const QRectF& b);

// The whole detection; fails only with the recognizer's error. The recognizer is not run when
// nothing can match.
Result<SensitiveTextResult> detectSensitiveRects(const QImage& image, QSizeF canvasSize,
                                                 const AutoRedactMatchOptions& options,
                                                 const QList<AutoRedactCustomRule>& rules,
                                                 TextRecognizer& recognizer,
                                                 const CancelToken& cancel = {});

// The rule sheet's preview: the trimmed pattern's matches in the sample (at most maxRows texts,
// `more` counting the rest), or ICU's compile error, or a time-out.
struct RegexPreview {
    std::optional<QString> error; // ICU's error name and offset
    QStringList matches;
    int more = 0;
    bool timedOut = false;
};
inline constexpr int kPreviewTimeLimit = 100;
inline constexpr int kPreviewRows = 200;
RegexPreview previewMatches(const QString& pattern, const QString& sample);

} // namespace autoredact
} // namespace sv

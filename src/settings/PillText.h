#pragma once

// The content of a file-name pattern field as the user edits it: a run of typed characters and
// pills, each pill one character that stands for a token ("%filename%"). This class holds the
// rules of the field (which tokens become pills when a pattern is loaded, how the pattern is read
// back, which edits are refused, what a copy gives and where a drop lands) so that they run and
// are tested without a display; the pill field widget keeps its document in step with it.

#include <QList>
#include <QString>
#include <optional>

namespace sv {

class PillText {
public:
    // One character of the field: a typed character, or a pill carrying its token text.
    struct Unit {
        QChar character;
        QString token; // non-empty: a pill
        bool isPill() const { return !token.isEmpty(); }
        bool operator==(const Unit& other) const = default;
    };
    struct Range {
        int location = 0;
        int length = 0;
        bool operator==(const Range& other) const = default;
    };

    PillText() = default;
    // A stored pattern as the field shows it: typed text, with every token of the template
    // engine turned into a pill (in the engine's token order).
    static PillText fromPattern(const QString& pattern);

    const QList<Unit>& units() const { return m_units; }
    int size() const { return static_cast<int>(m_units.size()); }
    bool isPillAt(int index) const;

    // The pattern string: typed characters as they are, each pill as its token.
    QString exportPattern() const;
    QString exportPattern(Range range) const;

    // Every literal occurrence of `token` in the typed text becomes a pill; text already turned
    // into a pill is not searched again. Matching is literal and case-sensitive.
    void convertOccurrences(const QString& token);

    // The edit filter: a replacement holding white space (a space, Return, a paste with a line
    // break) is refused whole; any other replacement, and a change without text, is allowed.
    static bool acceptsReplacement(const std::optional<QString>& replacement);

    // Typed text (already let through by the filter) replaces `range`.
    void replace(Range range, const QString& typed);
    void remove(Range range);
    void insertPill(int index, const QString& token);

    // What a copy or drag-out of `selection` writes as plain text when the selection starts with
    // a pill: that pill's token alone. nullopt when the platform's copy applies (the selection
    // starts with typed text); an empty selection writes nothing and gives nullopt as well.
    std::optional<QString> pillCopyText(Range selection) const;

    // Where a move inside the field inserts, after the dragged range was deleted: a range that
    // lay before the drop index moves the index back by its length.
    static int moveTarget(Range dragged, int dropIndex);

    // A drop of `dropped` (a token, a preset pattern or any text, taken whole as one pill) at
    // `target`. With `internalDrag` set (a move inside this field) the dragged range is deleted
    // first and the target moved back; otherwise the pill replaces the target range. Then the
    // same text typed elsewhere becomes pills too. Returns the index after the new pill, or
    // nullopt (nothing changed) for an empty drop.
    std::optional<int> drop(const QString& dropped, Range target,
                            std::optional<Range> internalDrag = std::nullopt);

private:
    Range clamp(Range range) const;
    // As above; an index past a converted occurrence is moved back with the text.
    void convertOccurrences(const QString& token, int* tracked);
    QList<Unit> m_units;
};

} // namespace sv

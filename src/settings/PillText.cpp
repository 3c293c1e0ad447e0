#include "settings/PillText.h"

#include "store/services/ManageFilenameHelper.h"

#include <algorithm>

namespace sv {

PillText PillText::fromPattern(const QString& pattern) {
    PillText text;
    text.m_units.reserve(pattern.size());
    for (const QChar c : pattern)
        text.m_units.append(Unit{c, {}});
    for (const QString& token : ManageFilenameHelper::filenameTemplateTokens())
        text.convertOccurrences(token);
    return text;
}

bool PillText::isPillAt(int index) const {
    return index >= 0 && index < size() && m_units[index].isPill();
}

QString PillText::exportPattern() const {
    return exportPattern(Range{0, size()});
}

QString PillText::exportPattern(Range range) const {
    range = clamp(range);
    QString out;
    for (int i = range.location; i < range.location + range.length; ++i) {
        const Unit& unit = m_units[i];
        if (unit.isPill())
            out += unit.token;
        else
            out += unit.character;
    }
    return out;
}

void PillText::convertOccurrences(const QString& token) {
    convertOccurrences(token, nullptr);
}

void PillText::convertOccurrences(const QString& token, int* tracked) {
    if (token.isEmpty())
        return;
    const int length = static_cast<int>(token.size());
    int from = 0;
    while (from + length <= size()) {
        int found = -1;
        for (int start = from; start + length <= size() && found < 0; ++start) {
            bool match = true;
            for (int k = 0; k < length && match; ++k) {
                const Unit& unit = m_units[start + k];
                match = !unit.isPill() && unit.character == token[k];
            }
            if (match)
                found = start;
        }
        if (found < 0)
            return;
        m_units.remove(found, length);
        m_units.insert(found, Unit{QChar(0xFFFC), token});
        if (tracked && found < *tracked)
            *tracked -= length - 1;
        from = found + 1;
    }
}

bool PillText::acceptsReplacement(const std::optional<QString>& replacement) {
    if (!replacement)
        return true;
    return std::none_of(replacement->cbegin(), replacement->cend(),
                        [](QChar c) { return c.isSpace(); });
}

PillText::Range PillText::clamp(Range range) const {
    const int location = std::clamp(range.location, 0, size());
    const int length = std::clamp(range.length, 0, size() - location);
    return Range{location, length};
}

void PillText::replace(Range range, const QString& typed) {
    range = clamp(range);
    m_units.remove(range.location, range.length);
    int at = range.location;
    for (const QChar c : typed)
        m_units.insert(at++, Unit{c, {}});
}

void PillText::remove(Range range) {
    range = clamp(range);
    m_units.remove(range.location, range.length);
}

void PillText::insertPill(int index, const QString& token) {
    m_units.insert(std::clamp(index, 0, size()), Unit{QChar(0xFFFC), token});
}

std::optional<QString> PillText::pillCopyText(Range selection) const {
    selection = clamp(selection);
    if (selection.length == 0 || !isPillAt(selection.location))
        return std::nullopt;
    return m_units[selection.location].token;
}

int PillText::moveTarget(Range dragged, int dropIndex) {
    return dragged.location < dropIndex ? dropIndex - dragged.length : dropIndex;
}

std::optional<int> PillText::drop(const QString& dropped, Range target,
                                  std::optional<Range> internalDrag) {
    if (dropped.isEmpty())
        return std::nullopt;
    int at = 0;
    if (internalDrag) {
        const Range dragged = clamp(*internalDrag);
        remove(dragged);
        at = std::clamp(moveTarget(dragged, target.location), 0, size());
        insertPill(at, dropped);
    } else {
        target = clamp(target);
        remove(target);
        at = target.location;
        insertPill(at, dropped);
    }
    convertOccurrences(dropped, &at);
    return at + 1;
}

} // namespace sv

#pragma once

// The symbols of the inspector's segments (arrowheads, shadows, clip shapes, text alignment)
// drawn as templates in one colour; other names come from the symbol table.

#include <QColor>
#include <QIcon>
#include <QString>

namespace sv {

QIcon inspectorGlyph(const QString& symbolName, const QColor& ink, int size = 16);

} // namespace sv

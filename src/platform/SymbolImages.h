#pragma once

// Symbols drawn from the vector icons shipped with the application (resources/symbols), tinted
// with one colour: the annotation stamps and placeholders paint these, so neither the look nor
// the tests depend on the desktop's icon theme. QtGui only.

#include <QColor>
#include <QImage>
#include <QString>

namespace sv::symbolimages {

// Whether the symbol name has a shipped icon (names outside the table draw a fallback).
bool has(const QString& symbolName);

// The symbol fitted into pixels × pixels keeping its aspect ratio and centred, every covered
// pixel in colour at the icon's coverage; a null image for a name without a shipped icon or an
// empty size.
QImage render(const QString& symbolName, int pixels, const QColor& colour);

} // namespace sv::symbolimages

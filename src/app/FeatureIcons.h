#pragma once

// The What's New window's feature symbols, drawn in one colour (the widget passes its text colour,
// so they follow a dark theme and the scale): "photo.artframe", "lock.shield", "sparkles",
// "checkerboard.rectangle", "trash", "textformat.abc.dottedunderline". An unknown symbol draws
// nothing (a null image).

#include <QColor>
#include <QImage>
#include <QString>

namespace sv::featureicons {

bool has(const QString& symbol);
// `size` in device pixels.
QImage image(const QString& symbol, int size, const QColor& colour);

} // namespace sv::featureicons

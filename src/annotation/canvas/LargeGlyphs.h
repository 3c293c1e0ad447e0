#pragma once

// Qt's raster painter draws glyphs larger than 64 pixels as paths, many times slower than from
// its glyph cache: a text item of 16 points on a screen of scale 2 is already 64 pixels before
// any zoom, and typing into a long one repainted at a tenth of the speed. The cached size is
// raised to 160 pixels unless the environment already chose one. Call before any text is drawn
// (Qt reads the value once).

#include <QByteArray>
#include <QtGlobal>

namespace sv {

inline void cacheLargeGlyphs() {
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", QByteArrayLiteral("160"));
}

} // namespace sv

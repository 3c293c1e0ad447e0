#include "annotation/canvas/TextMeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <limits>

namespace sv {

namespace {

// Font metrics are costly to set up; a canvas measures with few fonts.
const QFontMetricsF& metricsFor(const QFont& font) {
    static QHash<QString, QFontMetricsF> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QFontMetricsF(font));
    return *it;
}

} // namespace

QSizeF QtTextMeasurer::boundingSize(const QString& text, const QFont& font,
                                    double wrapWidth) const {
    const QRectF box(0, 0, wrapWidth, std::numeric_limits<int>::max());
    return metricsFor(font)
        .boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
        .size();
}

const QtTextMeasurer& QtTextMeasurer::shared() {
    static const QtTextMeasurer measurer;
    return measurer;
}

} // namespace sv

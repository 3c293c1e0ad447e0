#include "annotation/canvas/TextAnnotationPlacementMetrics.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/FontFamilies.h"

#include <QGuiApplication>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace sv {

namespace {

using M = AnnotationCanvasMetrics;
constexpr double kPad = AnnotationCanvasMetrics::canvasConstant8;
constexpr double kExtraWidth = AnnotationCanvasMetrics::canvasConstant20;
constexpr double kMinWidth = 50, kMinHeight = 30;

struct FontKey {
    QString family;
    double size;
    bool bold, italic;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};
size_t qHash(const FontKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.family, k.size, k.bold, k.italic);
}

QFont makeFont(const QString& family, double size, bool bold, bool italic) {
    QFont font = QGuiApplication::font();
    if (const QString drawn = drawnFontFamily(family); !drawn.isEmpty())
        font.setFamily(drawn);
    font.setPointSizeF(size > 0 ? size : 1);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The box for measured bounds r: the content plus paddings, at least the minimum, within bounds.
QSizeF boxFor(QSizeF r, double inset, double pad, QSizeF bounds) {
    return {std::min(bounds.width(), 2 * inset + std::max(kMinWidth, std::ceil(r.width()) + kPad +
                                                                         kExtraWidth + 2 * pad)),
            std::min(bounds.height(),
                     2 * inset + std::max(kMinHeight, std::ceil(r.height()) + kPad + 2 * pad))};
}

} // namespace

double TextAnnotationPlacementMetrics::clampedHandleOffset(double width, double height) {
    const double cap = 1.5 * M::scaledHandleDiameter() / 2 + 6;
    return std::min({std::max((width - 24) / 2, 0.0), std::max((height - 24) / 2, 0.0), cap});
}

QFont TextAnnotationPlacementMetrics::textAnnotationFont(const QString& fontFamily, double textSize,
                                                         bool bold, bool italic) {
    static QHash<FontKey, QFont> cache;
    const double size = 2 * textSize * M::currentBackingScaleFactor();
    const FontKey key{fontFamily, size, bold, italic};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, makeFont(fontFamily, size, bold, italic));
    return *it;
}

double TextAnnotationPlacementMetrics::textOutlineStrokeWidth(double lineWidth) {
    return -std::min(std::max(1.35 * lineWidth, 3.5), 14.0);
}

double TextAnnotationPlacementMetrics::textOutlinePadding(bool outline, double lineWidth) {
    return outline ? std::max(2 * lineWidth * M::currentBackingScaleFactor(), 2.0) : 0;
}

QSizeF TextAnnotationPlacementMetrics::measureTextAnnotationSize(
    const QString& text, const QString& fontFamily, bool bold, bool italic, double textSize,
    double maxWidth, double maxHeight, double lineWidth, bool outline,
    const TextMeasurer& measurer) {
    const QFont font = textAnnotationFont(fontFamily, textSize, bold, italic);
    const QString measured = text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
    const QSizeF bounds(std::max(maxWidth, 1.0), std::max(maxHeight, 1.0));
    const double pad = textOutlinePadding(outline, lineWidth);
    QSizeF box = boxFor(measurer.boundingSize(measured, font, bounds.width()), 0, pad, bounds);
    for (int pass = 0; pass < kRefinementPasses; ++pass) {
        const double inset = clampedHandleOffset(box.width(), box.height());
        const double wrap = std::max(box.width() - 2 * inset - kPad + kExtraWidth, 1.0);
        const QSizeF next = boxFor(measurer.boundingSize(measured, font, wrap), inset, pad, bounds);
        const bool settled = std::abs(next.width() - box.width()) < 0.5 &&
                             std::abs(next.height() - box.height()) < 0.5;
        box = next;
        if (settled)
            break;
    }
    return box;
}

void TextAnnotationPlacementMetrics::fitTextAnnotationFrame(ShapeAnnotation& a,
                                                            bool shrinkToContent, QSizeF canvas,
                                                            const TextMeasurer& measurer) {
    if (a.shape != Tool::text)
        return;
    const double cw = canvas.width(), ch = canvas.height();
    const double w = std::abs(a.size.width()), h = std::abs(a.size.height());
    const double left = std::min(a.origin.x(), a.origin.x() + a.size.width());
    const double top = std::min(a.origin.y(), a.origin.y() + a.size.height());
    const double right = left + w, centre = left + w / 2;
    const auto measure = [&](double maxWidth, double maxHeight) {
        const QSizeF s = measureTextAnnotationSize(
            a.textContent, a.fontFamily, a.fontBold, a.fontItalic, a.textSize,
            std::max(maxWidth, 1.0), std::max(maxHeight, 1.0), a.lineWidth, a.hasBorder, measurer);
        return QSizeF(std::min(s.width(), cw), std::min(s.height(), ch));
    };
    const auto anchoredX = [&](double width) {
        switch (a.textAlignment) {
        case TextAlignment::center:
            return centre - width / 2;
        case TextAlignment::trailing:
            return right - width;
        case TextAlignment::leading:
            break;
        }
        return left;
    };
    // A box that lies at or beyond the right edge (moves are not bounded) is measured as if its
    // left edge were inside, so that it comes back at least the minimum width wide.
    const double roomLeft = std::min(std::max(left, 0.0), std::max(cw - 50, 0.0));
    QSizeF first = measure(cw - roomLeft, ch - top);
    // Text that would run past the bottom edge (and be cut off in the picture) takes the whole
    // width first, moving left as far as it needs, and then moves up.
    if (measure(cw - roomLeft, ch).height() > std::max(ch - top, 1.0) + 0.5)
        first = measure(cw, ch);
    const double x2 =
        std::min(std::max(anchoredX(first.width()), 0.0), std::max(cw - first.width(), 0.0));
    const double yC = std::max(top, 0.0);
    const double y2 = std::min(yC, std::max(ch - first.height(), 0.0));
    const QSizeF second = measure(cw - x2, ch - y2);
    const QSizeF size = shrinkToContent ? second
                                        : QSizeF(std::min(cw, std::max(second.width(), w)),
                                                 std::min(ch, std::max(second.height(), h)));
    const double x =
        std::min(std::max(anchoredX(size.width()), 0.0), std::max(cw - size.width(), 0.0));
    const double y = std::min(yC, std::max(ch - size.height(), 0.0));
    a.origin = QPointF(x, y);
    a.size = QSizeF(std::max(size.width(), 0.0), std::max(size.height(), 0.0));
}

} // namespace sv

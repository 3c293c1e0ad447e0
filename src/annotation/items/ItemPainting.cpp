#include "annotation/items/ItemPainting.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/LayerPainting.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace sv {

ItemDrawContext ItemDrawContext::current(QSizeF canvasSize) {
    ItemDrawContext c;
    c.s = AnnotationCanvasMetrics::currentBackingScaleFactor();
    c.canvasSize = canvasSize;
    return c;
}

QColor accentColor() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

double shadowRadiusForValue(double value) {
    if (!(value >= 1.5))
        return 0;
    return value < 6.5 ? shadowRadiusSmall : shadowRadiusLarge;
}

double glowRadius(const ItemDrawContext& context) {
    return context.selected ? 3 * context.s : 0;
}

void paintWithShadows(QPainter& painter, const QRectF& bounds, double shadowRadius, double glow,
                      const std::function<void(QPainter&)>& draw) {
    const auto inner = [&](QPainter& p) {
        if (shadowRadius > 0)
            paintLayer(p, bounds, draw, LayerShadow{Qt::black, shadowRadius, {}});
        else
            draw(p);
    };
    if (glow > 0) {
        const double spread = 2 * shadowRadius;
        paintLayer(painter, bounds.adjusted(-spread, -spread, spread, spread), inner,
                   LayerShadow{accentColor(), glow, {}});
    } else {
        inner(painter);
    }
}

QPen roundPen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

QPen squarePen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void ResizeHandleGlyph::paint(QPainter& painter, QPointF centre, double d) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, d / 2, d / 2);
    QColor ring(Qt::black);
    ring.setAlphaF(0.32f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(squarePen(ring, 1));
    painter.drawEllipse(centre, d / 2 - 0.5, d / 2 - 0.5);
    QColor dot = accentColor();
    dot.setAlphaF(0.95f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    painter.drawEllipse(centre, 0.3 * d, 0.3 * d);
    painter.restore();
}

double SnapGuideLineView::lineWidth(double viewScale) {
    if (!(viewScale > 0.01))
        return 100;
    return std::max(1 / viewScale, 0.5);
}

void SnapGuideLineView::paint(QPainter& painter, const CanvasSnapLine& guide, QSizeF canvas,
                              double viewScale) {
    QColor color = accentColor();
    color.setAlphaF(0.6f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(squarePen(color, lineWidth(viewScale)));
    if (guide.axis == CanvasSnapLine::Axis::y)
        painter.drawLine(QPointF(0, guide.value), QPointF(canvas.width(), guide.value));
    else
        painter.drawLine(QPointF(guide.value, 0), QPointF(guide.value, canvas.height()));
    painter.restore();
}

} // namespace sv

#include "annotation/items/EditablePenAnnotationView.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/items/ItemPainting.h"

#include <QPainterPathStroker>

namespace sv {

namespace {

using M = AnnotationCanvasMetrics;

bool drawable(const ShapeAnnotation& item) {
    return item.penPoints && item.penPoints->size() >= 2;
}

} // namespace

EditablePenAnnotationView::EditablePenAnnotationView(AnnotationItemView input)
    : AnnotationItemController(std::move(input)) {}

QPainterPath EditablePenAnnotationView::strokePath(const ShapeAnnotation& item) {
    QPainterPath path;
    if (!drawable(item))
        return path;
    const QList<QPointF>& points = *item.penPoints;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    return path;
}

void EditablePenAnnotationView::draw(QPainter& painter, const ShapeAnnotation& item,
                                     const ItemDrawContext& c) {
    const QPainterPath path = strokePath(item);
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = 2 * item.lineWidth * c.s;
    const QRectF bounds = path.boundingRect().adjusted(-2 * width, -2 * width, 2 * width, 2 * width);
    if (item.shape == Tool::marker) {
        QColor color = item.borderColor.toQColor();
        color.setAlphaF(color.alphaF() * 0.6f);
        paintWithShadows(painter, bounds, 0, glowRadius(c), [&](QPainter& p) {
            p.strokePath(path, roundPen(color, width));
        });
    } else {
        if (item.hasBorder)
            paintWithShadows(painter, bounds, item.shadow, 0, [&](QPainter& p) {
                p.strokePath(path, roundPen(Qt::white, 2 * width));
            });
        const double shadow = item.hasBorder && item.shadow > 0 ? 0 : item.shadow;
        paintWithShadows(painter, bounds, shadow, glowRadius(c), [&](QPainter& p) {
            p.strokePath(path, roundPen(item.borderColor.toQColor(), width));
        });
    }
    painter.restore();
}

void EditablePenAnnotationView::paint(QPainter& painter, const ItemDrawContext& context) const {
    draw(painter, annotation(), context);
}

QPainterPath EditablePenAnnotationView::hitShape() const {
    const ShapeAnnotation item = annotation();
    const QPainterPath path = strokePath(item);
    if (path.isEmpty())
        return path;
    QPainterPathStroker stroker;
    stroker.setWidth(M::pixelDiameterValue(item.lineWidth + (item.shape == Tool::marker ? 20 : 10)));
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    QPainterPath band = stroker.createStroke(path);
    band.setFillRule(Qt::WindingFill);
    return band;
}

std::optional<ItemHit> EditablePenAnnotationView::hitTest(QPointF point) const {
    if (hitShape().contains(point))
        return ItemHit{};
    return std::nullopt;
}

void EditablePenAnnotationView::changed(const ItemHit&, QPointF t, GestureModifiers) {
    ShapeAnnotation item = annotation();
    if (m_initialPoints.isEmpty()) {
        if (!m_in.isSelected)
            select();
        m_initialPoints = item.penPoints.value_or(QList<QPointF>{});
    }
    m_undo.begin(item);
    QList<QPointF> moved;
    moved.reserve(m_initialPoints.size());
    for (const QPointF& p : m_initialPoints)
        moved << p + t;
    item.penPoints = moved;
    m_in.annotation.set(item);
}

void EditablePenAnnotationView::ended(const ItemHit&) {
    commit(m_undo);
    m_initialPoints.clear();
}

} // namespace sv

#include "annotation/items/ArrowAnnotationView.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/AnnotationSnapping.h"
#include "annotation/canvas/ArrowCanvasPaths.h"
#include "annotation/items/ItemPainting.h"

#include <QPainterPathStroker>
#include <cmath>

namespace sv {

namespace {

using M = AnnotationCanvasMetrics;
using P = ArrowCanvasPaths;

QPointF tipOf(const ShapeAnnotation& a) {
    return a.origin + QPointF(a.size.width(), a.size.height());
}

bool isCurved(const ShapeAnnotation& a) {
    return a.arrowCurveAlong != 0 || a.arrowCurvePerpendicular != 0;
}

} // namespace

ArrowAnnotationView::ArrowAnnotationView(AnnotationItemView input)
    : AnnotationItemController(std::move(input)) {}

ArrowAnnotationView::Geometry ArrowAnnotationView::geometry(const ShapeAnnotation& a) {
    Geometry g;
    g.tail = a.origin;
    g.tip = tipOf(a);
    if (isCurved(a))
        g.control = P::arrowControlPoint(g.tail, g.tip, a.arrowCurveAlong, a.arrowCurvePerpendicular);
    g.headLength = P::arrowheadLength(g.tail, g.tip, a.lineWidth);
    g.middle = g.control ? P::quadraticBezierPoint(g.tail, g.tip, *g.control, 0.5)
                         : (g.tail + g.tip) / 2;
    g.shaft.moveTo(g.tail);
    if (g.control)
        g.shaft.quadTo(*g.control, g.tip);
    else
        g.shaft.lineTo(g.tip);
    const auto head = [&](ArrowheadStyle style, QPointF end, QPointF away) {
        const auto [w1, w2] = P::arrowheadWingPoints(end, g.control.value_or(away), g.headLength);
        if (style == ArrowheadStyle::open) {
            g.shaft.moveTo(end);
            g.shaft.lineTo(w1);
            g.shaft.moveTo(end);
            g.shaft.lineTo(w2);
        } else if (style == ArrowheadStyle::filled) {
            g.filledHeads.moveTo(end);
            g.filledHeads.lineTo(w1);
            g.filledHeads.lineTo(w2);
            g.filledHeads.closeSubpath();
            g.anyFilled = true;
        }
    };
    head(a.tipArrowhead, g.tip, g.tail);
    head(a.tailArrowhead, g.tail, g.tip);
    return g;
}

void ArrowAnnotationView::draw(QPainter& painter, const ShapeAnnotation& a,
                               const ItemDrawContext& c) {
    const Geometry g = geometry(a);
    const double d = 2 * a.lineWidth * c.s;
    const QRectF bounds = (g.shaft.boundingRect() | g.filledHeads.boundingRect())
                              .adjusted(-2 * d, -2 * d, 2 * d, 2 * d);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(FixedRectShape{QRectF(QPointF(0, 0), c.canvasSize)}.path(),
                        Qt::IntersectClip);
    if (a.hasBorder)
        paintWithShadows(painter, bounds, a.shadow, 0, [&](QPainter& p) {
            p.strokePath(g.shaft, roundPen(Qt::white, 2 * d));
            if (g.anyFilled) {
                p.strokePath(g.filledHeads, roundPen(Qt::white, 2 * d));
                p.fillPath(g.filledHeads, Qt::white);
            }
        });
    const double shadow = a.hasBorder && a.shadow > 0 ? 0 : a.shadow;
    const QColor color = a.borderColor.toQColor();
    paintWithShadows(painter, bounds, shadow, glowRadius(c), [&](QPainter& p) {
        QPen shaftPen = roundPen(color, d);
        shaftPen.setJoinStyle(Qt::MiterJoin);
        p.strokePath(g.shaft, shaftPen);
        if (g.anyFilled) {
            p.fillPath(g.filledHeads, color);
            p.strokePath(g.filledHeads, roundPen(color, d));
        }
    });
    painter.restore();
    if (c.handles) {
        const double h = M::scaledHandleDiameter();
        for (QPointF at : {g.tail, g.tip, g.middle})
            ResizeHandleGlyph::paint(painter, at, h);
    }
}

void ArrowAnnotationView::paint(QPainter& painter, const ItemDrawContext& context) const {
    draw(painter, annotation(), context);
}

QPainterPath ArrowAnnotationView::hitShape() const {
    QPainterPathStroker stroker;
    stroker.setWidth(M::pixelDiameterValue(20));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(10);
    QPainterPath band = stroker.createStroke(geometry(annotation()).shaft);
    band.setFillRule(Qt::WindingFill);
    return band;
}

std::optional<ItemHit> ArrowAnnotationView::hitTest(QPointF point) const {
    if (m_in.isSelected) {
        const Geometry g = geometry(annotation());
        const double r = M::scaledHandleDiameter() / 2;
        const std::pair<QPointF, ItemHit::Part> handles[] = {{g.middle, ItemHit::Part::middle},
                                                             {g.tip, ItemHit::Part::tip},
                                                             {g.tail, ItemHit::Part::tail}};
        for (const auto& [at, part] : handles) // front to back: the middle handle is on top
            if (std::hypot(point.x() - at.x(), point.y() - at.y()) <= r)
                return ItemHit{part, CanvasRectCorner::topLeading};
    }
    if (hitShape().contains(point))
        return ItemHit{};
    return std::nullopt;
}

void ArrowAnnotationView::clicked(const ItemHit& hit) {
    if (hit.part == ItemHit::Part::body && !m_in.isSelected)
        select();
}

void ArrowAnnotationView::changed(const ItemHit& hit, QPointF t, GestureModifiers modifiers) {
    switch (hit.part) {
    case ItemHit::Part::tail:
        return endChanged(true, t, modifiers);
    case ItemHit::Part::tip:
        return endChanged(false, t, modifiers);
    case ItemHit::Part::middle:
        return middleChanged(t);
    case ItemHit::Part::body:
    case ItemHit::Part::corner:
    case ItemHit::Part::size:
    case ItemHit::Part::source:
        break;
    }
    bodyChanged(t, modifiers);
}

void ArrowAnnotationView::bodyChanged(QPointF t, GestureModifiers modifiers) {
    ShapeAnnotation a = annotation();
    if (!m_dragInitialOrigin) {
        if (!m_in.isSelected)
            select();
        m_dragInitialOrigin = a.origin;
        m_bodyUndo.begin(a);
    }
    const double full = M::pixelDiameterValue(std::max(a.lineWidth, 0.0));
    const auto snapped = AnnotationSnapping::snapMovingRect(
        *m_dragInitialOrigin + t, a.size, a.hasBorder ? full : full / 2, a.id, m_in.snapTargets,
        m_in.canvasGuides, m_in.canvasSize, m_in.canvasToViewScale, snapping(modifiers), m_latchX,
        m_latchY);
    a.origin = snapped.point;
    m_in.annotation.set(a);
    reportGuides(snapped.activeGuides);
}

void ArrowAnnotationView::endChanged(bool tail, QPointF t, GestureModifiers modifiers) {
    ShapeAnnotation a = annotation();
    std::optional<QPointF>& initial = tail ? m_tailInitial : m_tipInitial;
    std::optional<LockAxis>& axis = tail ? m_tailLockedAxis : m_tipLockedAxis;
    if (!initial) {
        initial = tail ? a.origin : tipOf(a);
        if (tail)
            m_fixedTip = tipOf(a);
        (tail ? m_tailUndo : m_tipUndo).begin(a);
    }
    if (!axis && std::hypot(t.x(), t.y()) > 5)
        axis = std::abs(t.x()) >= std::abs(t.y()) ? LockAxis::horizontal : LockAxis::vertical;
    QPointF proposed = *initial + t;
    const std::optional<QPointF> other = tail ? m_fixedTip : std::optional<QPointF>(a.origin);
    if (modifiers.shift && axis && other) {
        if (*axis == LockAxis::vertical)
            proposed.setX(other->x());
        else
            proposed.setY(other->y());
    }
    const double outset = M::pixelDiameterValue(std::max(a.lineWidth, 0.0)) / 2;
    const auto snapped = AnnotationSnapping::snapDraggedPoint(
        proposed, std::nullopt, a.id, m_in.snapTargets, m_in.canvasGuides, std::nullopt, outset,
        m_in.canvasSize, m_in.canvasToViewScale, snapping(modifiers));
    reportGuides(snapped.activeGuides);
    const QPointF p = snapped.point;
    if (tail) {
        a.origin = p;
        if (m_fixedTip)
            a.size = QSizeF(m_fixedTip->x() - p.x(), m_fixedTip->y() - p.y());
    } else {
        a.size = QSizeF(p.x() - a.origin.x(), p.y() - a.origin.y());
    }
    m_in.annotation.set(a);
}

void ArrowAnnotationView::middleChanged(QPointF t) {
    ShapeAnnotation a = annotation();
    const QPointF tail = a.origin, tip = tipOf(a), m = (tail + tip) / 2;
    if (!m_middleUndo.active()) {
        m_middleUndo.begin(a);
        const QPointF control =
            P::arrowControlPoint(tail, tip, a.arrowCurveAlong, a.arrowCurvePerpendicular);
        m_middleInitial = P::quadraticBezierPoint(tail, tip, control, 0.5);
    }
    const QPointF q = m_middleInitial.value_or(m) + t;
    if (M::scaledHandleDiameter() / 2 > std::hypot(q.x() - m.x(), q.y() - m.y())) {
        a.arrowCurveAlong = 0;
        a.arrowCurvePerpendicular = 0;
    } else {
        const auto [along, perpendicular] = P::arrowCurveParameters(tail, tip, 2 * q - m);
        a.arrowCurveAlong = along;
        a.arrowCurvePerpendicular = perpendicular;
    }
    m_in.annotation.set(a);
}

void ArrowAnnotationView::ended(const ItemHit& hit) {
    switch (hit.part) {
    case ItemHit::Part::tail:
        commit(m_tailUndo);
        m_tailInitial.reset();
        m_fixedTip.reset();
        m_tailLockedAxis.reset();
        reportGuides({});
        return;
    case ItemHit::Part::tip:
        commit(m_tipUndo);
        m_tipInitial.reset();
        m_tipLockedAxis.reset();
        reportGuides({});
        return;
    case ItemHit::Part::middle:
        commit(m_middleUndo);
        m_middleInitial.reset();
        return;
    case ItemHit::Part::body:
    case ItemHit::Part::corner:
    case ItemHit::Part::size:
    case ItemHit::Part::source:
        break;
    }
    commit(m_bodyUndo);
    m_dragInitialOrigin.reset();
    m_latchX.reset();
    m_latchY.reset();
    reportGuides({});
}

} // namespace sv

#include "annotation/items/LoupeSourceReticleView.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/LayerPainting.h"
#include "annotation/items/ItemPainting.h"
#include "annotation/items/ShapeItemDrawing.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

using M = AnnotationCanvasMetrics;

double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

} // namespace

QPainterPath LoupeCrosshair::path(const QRectF& r) const {
    QPainterPath p;
    p.moveTo(r.center().x(), r.top());
    p.lineTo(r.center().x(), r.bottom());
    p.moveTo(r.left(), r.center().y());
    p.lineTo(r.right(), r.center().y());
    return p;
}

QPainterPath LoupeLeaderShape::path(const QRectF&) const {
    QPainterPath p;
    p.moveTo(from);
    p.lineTo(to);
    return p;
}

LoupeSourceReticleView::LoupeSourceReticleView(AnnotationItemView input, LoupeReticleRole role,
                                               bool interactive)
    : AnnotationItemController(std::move(input))
    , m_role(role)
    , m_interactive(interactive) {}

LoupeSourceReticleView::Geometry LoupeSourceReticleView::geometry(const ShapeAnnotation& item) {
    Geometry g;
    const QRectF r = ShapeItemDrawing::normalizedRect(item);
    g.centre = r.center();
    g.source = item.loupeSource.value_or(g.centre);
    const double m = std::max(item.magnification, 1.0);
    g.halfExtent = QPointF(std::max(r.width() / 2 / m, 2.0), std::max(r.height() / 2 / m, 2.0));
    const QPointF v = g.source - g.centre;
    g.detached = std::hypot(v.x(), v.y()) > std::min(r.width(), r.height()) / 2;
    const QPointF big(std::max(r.width() / 2, 1.0), std::max(r.height() / 2, 1.0));
    const double d1 = std::hypot(v.x() / big.x(), v.y() / big.y());
    const QPointF a = d1 > 0.0001 ? g.centre + v / d1 : g.centre;
    const QPointF small(std::max(g.halfExtent.x(), 0.5), std::max(g.halfExtent.y(), 0.5));
    const QPointF u = a - g.source;
    const double d2 = std::hypot(u.x() / small.x(), u.y() / small.y());
    const QPointF b = d2 > 0.0001 ? g.source + u / d2 : g.source;
    if (dot(b - a, v) > 1)
        g.leader = LoupeLeaderShape{a, b};
    return g;
}

void LoupeSourceReticleView::paintKnob(QPainter& painter, QPointF centre, double d) {
    const QRectF bounds(centre - QPointF(d, d), QSizeF(2 * d, 2 * d));
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.35f);
    paintLayer(painter, bounds, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(centre, d / 2, d / 2);
        QColor ring(Qt::black);
        ring.setAlphaF(0.32f);
        p.setBrush(Qt::NoBrush);
        p.setPen(squarePen(ring, 1));
        p.drawEllipse(centre, d / 2 - 0.5, d / 2 - 0.5);
        QColor accent = accentColor();
        accent.setAlphaF(0.95f);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(centre, 0.3 * d, 0.3 * d);
        const double side = 0.42 * d;
        QPen cross = roundPen(Qt::white, std::max(0.06 * d, 1.5));
        cross.setJoinStyle(Qt::MiterJoin);
        p.strokePath(LoupeCrosshair{}.path(QRectF(centre - QPointF(side, side) / 2,
                                                  QSizeF(side, side))),
                     cross);
    }, LayerShadow{shadow, 3, QPointF(0, 1)});
}

void LoupeSourceReticleView::paint(QPainter& painter, const ItemDrawContext& c) const {
    const ShapeAnnotation item = annotation();
    const Geometry g = geometry(item);
    const double d = M::scaledHandleDiameter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_role == LoupeReticleRole::underlay) {
        if (g.detached) {
            const double w1 = 2 * item.lineWidth * c.s, w2 = 2 * w1;
            const double s = item.hasBorder && item.shadow > 0 ? 0 : item.shadow;
            const QRectF ring(g.source - g.halfExtent, g.source + g.halfExtent);
            QPainterPath ringPath;
            ringPath.addEllipse(ring);
            const auto layer = [&](const QPainterPath& path, bool round) {
                const QRectF bounds = path.boundingRect().adjusted(-w2, -w2, w2, w2);
                const auto pen = [&](const QColor& color, double width) {
                    return round ? roundPen(color, width) : squarePen(color, width);
                };
                if (item.hasBorder)
                    paintWithShadows(painter, bounds, item.shadow, 0, [&](QPainter& p) {
                        p.strokePath(path, pen(Qt::white, w2));
                    });
                paintWithShadows(painter, bounds, s, glowRadius(c), [&](QPainter& p) {
                    p.strokePath(path, pen(item.borderColor.toQColor(), w1));
                });
            };
            if (g.leader)
                layer(g.leader->path(), true);
            layer(ringPath, false);
            if (c.selected) {
                const double k =
                    std::min(d, std::max(1.6 * std::min(g.halfExtent.x(), g.halfExtent.y()), 8.0)) /
                    d;
                paintKnob(painter, g.source, d * k);
            }
        }
    } else if (m_interactive && c.selected && !g.detached) {
        paintKnob(painter, g.source, d);
    }
    painter.restore();
}

QPainterPath LoupeSourceReticleView::hitShape() const {
    QPainterPath path;
    if (m_role != LoupeReticleRole::interaction || !m_interactive)
        return path;
    const Geometry g = geometry(annotation());
    if (!m_in.isSelected && !g.detached)
        return path;
    const double d = M::scaledHandleDiameter();
    const double w = g.detached ? 2 * g.halfExtent.x() : 10 * M::currentBackingScaleFactor() + d;
    const double h = g.detached ? 2 * g.halfExtent.y() : w;
    const QSizeF size(std::max(w, 1.4 * d), std::max(h, 1.4 * d));
    path.addEllipse(QRectF(g.source - QPointF(size.width(), size.height()) / 2, size));
    return path;
}

std::optional<ItemHit> LoupeSourceReticleView::hitTest(QPointF point) const {
    if (hitShape().contains(point))
        return ItemHit{ItemHit::Part::source, CanvasRectCorner::topLeading};
    return std::nullopt;
}

void LoupeSourceReticleView::clicked(const ItemHit&) {
    if (!m_in.isSelected)
        select();
}

void LoupeSourceReticleView::changed(const ItemHit&, QPointF t, GestureModifiers) {
    ShapeAnnotation item = annotation();
    if (!m_dragStartSource) {
        if (!m_in.isSelected)
            select();
        m_dragStartSource = geometry(item).source;
        m_undo.begin(item);
    }
    const QPointF q = *m_dragStartSource + t;
    item.loupeSource = QPointF(std::min(std::max(q.x(), 0.0), m_in.canvasSize.width()),
                               std::min(std::max(q.y(), 0.0), m_in.canvasSize.height()));
    m_in.annotation.set(item);
}

void LoupeSourceReticleView::ended(const ItemHit&) {
    commit(m_undo);
    m_dragStartSource.reset();
}

} // namespace sv

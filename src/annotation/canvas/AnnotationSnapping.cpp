#include "annotation/canvas/AnnotationSnapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sv {

namespace {

using Axis = CanvasSnapLine::Axis;

// One axis of a rectangle: its low and high edge, and the same of the other axis.
double low(const QRectF& r, Axis a) {
    return a == Axis::x ? r.left() : r.top();
}
double high(const QRectF& r, Axis a) {
    return a == Axis::x ? r.right() : r.bottom();
}
Axis other(Axis a) {
    return a == Axis::x ? Axis::y : Axis::x;
}
double along(QPointF p, Axis a) {
    return a == Axis::x ? p.x() : p.y();
}
double extent(QSizeF s, Axis a) {
    return a == Axis::x ? s.width() : s.height();
}

// The gap between two rectangles on axis `a` (0 when they overlap on it).
double gap(const QRectF& p, const QRectF& q, Axis a) {
    if (low(q, a) > high(p, a))
        return low(q, a) - high(p, a);
    if (low(p, a) > high(q, a))
        return low(p, a) - high(q, a);
    return 0;
}

double guideTolerance(const CanvasSnapLine& g, double centre, double edge) {
    return g.kind == CanvasSnapLine::Kind::center ? centre : edge;
}

// The point search, one axis.
struct PointBest {
    double value;
    double distance = std::numeric_limits<double>::infinity();
    const CanvasSnapLine* guide = nullptr;

    void consider(double point, double candidate, double tolerance,
                  const CanvasSnapLine* fromGuide = nullptr) {
        const double d = std::abs(candidate - point);
        if (d <= tolerance && d < distance) {
            value = candidate;
            distance = d;
            guide = fromGuide;
        }
    }
};

struct PointAxis {
    Axis axis;
    double point;
    bool directional;
    bool away; // the dragged point lies on the high side of the anchor
};

void snapPointAxis(PointBest& best, const PointAxis& a, const std::optional<QUuid>& excluded,
                   const QList<AnnotationSnapTarget>& targets, const QList<CanvasSnapLine>& guides,
                   const std::optional<QRectF>& item, double o, double canvasExtent, double s) {
    const double peerTol = 7 / s;
    const auto pair = [&](double lo, double hi, double tol, const CanvasSnapLine* guide) {
        if (a.directional) {
            if (a.away) {
                best.consider(a.point, lo - o, tol, guide);
                best.consider(a.point, hi - o, tol, guide);
            } else {
                best.consider(a.point, hi + o, tol, guide);
                best.consider(a.point, lo + o, tol, guide);
            }
        } else if (o > 0) {
            best.consider(a.point, lo - o, tol, guide);
            best.consider(a.point, hi + o, tol, guide);
        } else {
            best.consider(a.point, lo, tol, guide);
            best.consider(a.point, hi, tol, guide);
        }
    };
    for (const AnnotationSnapTarget& t : targets) {
        if (excluded && t.id == *excluded)
            continue;
        const QRectF r = t.rect.normalized();
        if (item && gap(*item, r, other(a.axis)) > peerTol)
            continue;
        pair(low(r, a.axis), high(r, a.axis), peerTol, nullptr);
    }
    if (canvasExtent > 0) {
        const double tol = 10 / s;
        if (a.directional)
            best.consider(a.point, a.away ? canvasExtent - o : o, tol);
        else if (o > 0) {
            best.consider(a.point, o, tol);
            best.consider(a.point, canvasExtent - o, tol);
        } else {
            best.consider(a.point, 0, tol);
            best.consider(a.point, canvasExtent, tol);
        }
    }
    for (const CanvasSnapLine& g : guides) {
        if (g.axis != a.axis)
            continue;
        const double tol = guideTolerance(g, 5 / s, 10 / s);
        if (a.directional)
            best.consider(a.point, a.away ? g.value - o : g.value + o, tol, &g);
        else if (o > 0) {
            best.consider(a.point, g.value - o, tol, &g);
            best.consider(a.point, g.value + o, tol, &g);
        } else {
            best.consider(a.point, g.value, tol, &g);
        }
    }
}

// The moving-rect search, one axis: the best shift, and what it snaps to.
struct MoveBest {
    double delta = 0;
    double enterTol = 0;
    bool found = false;
    enum class Source { peer, guide, canvasLow, canvasHigh } source = Source::peer;
    const AnnotationSnapTarget* target = nullptr;
    const CanvasSnapLine* guide = nullptr;

    void consider(double d, double tol, Source from, const AnnotationSnapTarget* t,
                  const CanvasSnapLine* g) {
        if (std::abs(d) <= tol && (!found || std::abs(d) < std::abs(delta))) {
            found = true;
            delta = d;
            enterTol = tol;
            source = from;
            target = t;
            guide = g;
        }
    }
};

MoveBest bestMoveCandidate(Axis axis, const QRectF& r, const std::optional<QUuid>& excluded,
                           const QList<AnnotationSnapTarget>& targets,
                           const QList<CanvasSnapLine>& guides, double peerTol, double centreTol,
                           double canvasExtent) {
    MoveBest best;
    const double lo = low(r, axis), hi = high(r, axis), mid = (lo + hi) / 2;
    for (const AnnotationSnapTarget& t : targets) {
        if (excluded && t.id == *excluded)
            continue;
        const QRectF tr = t.rect.normalized();
        if (gap(r, tr, other(axis)) > peerTol)
            continue;
        const double tlo = low(tr, axis), thi = high(tr, axis);
        for (double d : {tlo - lo, thi - lo, tlo - hi, thi - hi})
            best.consider(d, peerTol, MoveBest::Source::peer, &t, nullptr);
    }
    for (const CanvasSnapLine& g : guides) {
        if (g.axis != axis)
            continue;
        const double tol = guideTolerance(g, centreTol, peerTol);
        for (double d : {g.value - lo, g.value - hi, g.value - mid})
            best.consider(d, tol, MoveBest::Source::guide, nullptr, &g);
    }
    if (canvasExtent > 0) {
        best.consider(0 - lo, peerTol, MoveBest::Source::canvasLow, nullptr, nullptr);
        best.consider(canvasExtent - hi, peerTol, MoveBest::Source::canvasHigh, nullptr, nullptr);
    }
    return best;
}

QString latchKey(const MoveBest& b, Axis axis) {
    switch (b.source) {
    case MoveBest::Source::peer:
        return peerSnapKey(b.target->id);
    case MoveBest::Source::guide:
        return QStringLiteral("guide:") + b.guide->id;
    case MoveBest::Source::canvasLow:
        return axis == Axis::x ? QStringLiteral("canvas:left") : QStringLiteral("canvas:top");
    case MoveBest::Source::canvasHigh:
        break;
    }
    return axis == Axis::x ? QStringLiteral("canvas:right") : QStringLiteral("canvas:bottom");
}

// One axis of a move: held by its latch, or searched afresh. Returns the new coordinate.
double moveAxis(Axis axis, double proposed, const QRectF& r, const std::optional<QUuid>& excluded,
                const QList<AnnotationSnapTarget>& targets, const QList<CanvasSnapLine>& guides,
                double s, double canvasExtent, std::optional<MoveSnapLatch>& latch,
                std::optional<CanvasSnapLine>& guide) {
    if (latch && std::abs(proposed - latch->snappedOrigin) <= latch->release) {
        guide = latch->guide;
        return latch->snappedOrigin;
    }
    latch.reset();
    const MoveBest best =
        bestMoveCandidate(axis, r, excluded, targets, guides, 7 / s, 5 / s, canvasExtent);
    if (!best.found || !(std::abs(best.delta) > 0.0001))
        return proposed;
    const double snapped = proposed + best.delta;
    if (best.guide)
        guide = *best.guide;
    latch = MoveSnapLatch{latchKey(best, axis), snapped, 1.5 * best.enterTol, guide};
    return snapped;
}

} // namespace

QString peerSnapKey(const QUuid& id) {
    return QStringLiteral("peer:") + id.toString(QUuid::WithoutBraces).toUpper();
}

AnnotationSnapping::SnapResult AnnotationSnapping::snapDraggedPoint(
    QPointF point, std::optional<QPointF> anchor, std::optional<QUuid> excludingID,
    const QList<AnnotationSnapTarget>& targets, const QList<CanvasSnapLine>& guides,
    std::optional<QRectF> itemRect, double outset, QSizeF canvasSize, double viewScale,
    bool enabled) {
    if (!enabled)
        return {point, {}};
    const double s = std::max(viewScale, 0.000001);
    std::optional<QRectF> usable;
    if (itemRect) {
        const QRectF r = itemRect->normalized();
        if (r.width() > 0.5 && r.height() > 0.5)
            usable = r;
    }
    const bool directional = usable && anchor;
    SnapResult result{point, {}};
    PointBest bx{point.x()}, by{point.y()};
    for (auto [best, axis] : {std::pair<PointBest*, Axis>{&bx, Axis::x}, {&by, Axis::y}}) {
        const PointAxis a{axis, along(point, axis), directional,
                          directional && along(point, axis) >= along(*anchor, axis)};
        snapPointAxis(*best, a, excludingID, targets, guides, usable, outset,
                      extent(canvasSize, axis), s);
    }
    result.point = QPointF(bx.value, by.value);
    if (bx.guide)
        result.activeGuides << *bx.guide;
    if (by.guide)
        result.activeGuides << *by.guide;
    return result;
}

AnnotationSnapping::SnapResult AnnotationSnapping::snapMovingRect(
    QPointF origin, QSizeF size, double outset, std::optional<QUuid> excludingID,
    const QList<AnnotationSnapTarget>& targets, const QList<CanvasSnapLine>& guides,
    QSizeF canvasSize, double viewScale, bool enabled, std::optional<MoveSnapLatch>& latchX,
    std::optional<MoveSnapLatch>& latchY) {
    if (!enabled) {
        latchX.reset();
        latchY.reset();
        return {origin, {}};
    }
    const double s = std::max(viewScale, 0.000001);
    const QRectF r = QRectF(origin, size).normalized().adjusted(-outset, -outset, outset, outset);
    std::optional<CanvasSnapLine> gx, gy;
    const double x = moveAxis(Axis::x, origin.x(), r, excludingID, targets, guides, s,
                              canvasSize.width(), latchX, gx);
    const double y = moveAxis(Axis::y, origin.y(), r, excludingID, targets, guides, s,
                              canvasSize.height(), latchY, gy);
    SnapResult result{{x, y}, {}};
    if (gx)
        result.activeGuides << *gx;
    if (gy)
        result.activeGuides << *gy;
    return result;
}

} // namespace sv

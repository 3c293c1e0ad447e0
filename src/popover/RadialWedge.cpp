#include "popover/RadialWedge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sv::radialwedge {

double apexRounding(double radius) {
    return std::clamp(0.13 * radius, 8.0, 17.0);
}

QPainterPath path(RadialQuadrant quadrant, double r) {
    const double c = apexRounding(r);
    const double k = c / 3;
    QPainterPath p;
    // QPainterPath's angles turn counter-clockwise on a y-down screen, so in this y-up frame
    // they are negated; its arc box is the circle's bounding square.
    if (quadrant == RadialQuadrant::topRight) {
        p.moveTo(r, 0);
        p.arcTo(QRectF(-r, -r, 2 * r, 2 * r), 0, -90);
        p.lineTo(0, c);
        p.cubicTo(0, k, k, 0, c, 0);
        p.lineTo(r, 0);
    } else {
        p.moveTo(r, r);
        p.arcTo(QRectF(0, -r, 2 * r, 2 * r), -90, -90);
        p.lineTo(r - c, 0);
        p.cubicTo(r - k, 0, r, k, r, c);
        p.lineTo(r, r);
    }
    p.closeSubpath();
    return p;
}

QPointF anchor(RadialQuadrant quadrant, double r) {
    const double u = 4 * r / (3 * std::numbers::pi);
    return quadrant == RadialQuadrant::topRight ? QPointF(u, u) : QPointF(r - u, u);
}

double titleMinimumWidth(double radius) {
    return std::min(120.0, 0.92 * radius);
}

Layout layout(RadialQuadrant quadrant, double radius, const QSizeF& fitted) {
    const QPointF a = anchor(quadrant, radius);
    const double titleWidth = std::max(fitted.width(), titleMinimumWidth(radius));
    const double titleHeight = fitted.height();
    const double titleY = a.y() - (19 + titleHeight) / 2;
    Layout out;
    out.title = QRectF(a.x() - titleWidth / 2, titleY, titleWidth, titleHeight);
    out.icon = QRectF(a.x() - 8, titleY + titleHeight + 3, kIconSide, kIconSide);
    return out;
}

bool isValidDropPosition(const QPointF& q, RadialQuadrant quadrant, double r,
                         const Layout& layout) {
    const double dx = quadrant == RadialQuadrant::topLeft ? q.x() - r : q.x();
    const double dy = q.y();
    const bool side = quadrant == RadialQuadrant::topLeft ? dx <= 0 : dx >= 0;
    if (std::hypot(dx, dy) <= r + 0.5 && dy >= 0 && side)
        return true;
    const QPointF iconCentre = layout.icon.center();
    const double iconW = std::max(40.0, layout.icon.width() + 28);
    const double iconH = std::max(40.0, layout.icon.height() + 28);
    const QRectF iconBox(iconCentre.x() - iconW / 2, iconCentre.y() - iconH / 2, iconW, iconH);
    // A point on a box's edge counts as inside it.
    auto inside = [&q](const QRectF& box) {
        return q.x() >= box.left() && q.x() <= box.right() && q.y() >= box.top() &&
               q.y() <= box.bottom();
    };
    if (inside(iconBox))
        return true;
    const double pad = kTitleDropHitPadding;
    return inside(layout.title.adjusted(-pad, -pad, pad, pad));
}

} // namespace sv::radialwedge

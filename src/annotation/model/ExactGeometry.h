#pragma once

// Exact comparisons of points, sizes and rectangles. Qt's own operators compare with a tolerance;
// the model compares IEEE numbers as they are (NaN equals nothing, +0 equals −0).

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace sv {

inline bool exactlyEqual(const QPointF& a, const QPointF& b) {
    return a.x() == b.x() && a.y() == b.y();
}
inline bool exactlyEqual(const QSizeF& a, const QSizeF& b) {
    return a.width() == b.width() && a.height() == b.height();
}
inline bool exactlyEqual(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}
// Same count and every point equal in order. No shortcut for lists that share one buffer: a NaN
// point must stay unequal to itself.
bool exactlyEqual(const QList<QPointF>& a, const QList<QPointF>& b);

} // namespace sv

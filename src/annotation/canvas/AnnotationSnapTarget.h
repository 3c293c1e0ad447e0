#pragma once

// One canvas item that others snap to: its id and its visible bounds in canvas points (the editor
// passes the item's rectangle grown by its stroke). The kind is carried for the drawing of guides;
// the searches treat every target as its rectangle.

#include <QHash>
#include <QRectF>
#include <QUuid>

namespace sv {

struct AnnotationSnapTarget {
    enum class Kind { rect, ellipse };
    QUuid id;
    QRectF rect;
    Kind kind = Kind::rect;

    friend bool operator==(const AnnotationSnapTarget& a, const AnnotationSnapTarget& b) {
        return a.id == b.id && a.kind == b.kind && a.rect.x() == b.rect.x() &&
               a.rect.y() == b.rect.y() && a.rect.width() == b.rect.width() &&
               a.rect.height() == b.rect.height();
    }
};

inline size_t qHash(const AnnotationSnapTarget& t, size_t seed = 0) {
    const QRectF r = t.rect.normalized();
    return qHashMulti(seed, t.id, r.x(), r.y(), r.width(), r.height(), int(t.kind));
}

} // namespace sv

#include "annotation/items/EditableShapeAnnotationView.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/AnnotationSnapping.h"
#include "annotation/canvas/LayerPainting.h"
#include "annotation/items/ArrowAnnotationFrame.h"
#include "annotation/items/CropOverlayView.h"
#include "platform/Dispatch.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

using M = AnnotationCanvasMetrics;
constexpr double kMinSide = 10;

bool isArrow(const AnnotationItemView& in) {
    return in.annotation.get().shape == Tool::arrow;
}

// The canvas, widened to reach the item's own edges.
QRectF boundsFor(const QRectF& item, QSizeF canvas) {
    return QRectF(QPointF(0, 0), canvas).united(item);
}

} // namespace

EditableShapeAnnotationView::EditableShapeAnnotationView(AnnotationItemView input)
    : AnnotationItemController(std::move(input)) {
    if (isArrow(m_in))
        m_arrow = std::make_unique<ArrowAnnotationView>(m_in);
    if (m_in.isSelected)
        requestFocus();
}

EditableShapeAnnotationView::~EditableShapeAnnotationView() {
    *m_alive = false;
}

void EditableShapeAnnotationView::requestFocus() {
    std::weak_ptr<bool> alive = m_alive;
    dispatch::main([alive, this] {
        if (const auto live = alive.lock(); live && *live)
            m_focused = true;
    });
}

void EditableShapeAnnotationView::setSelected(bool selected) {
    const bool was = m_in.isSelected;
    m_in.isSelected = selected;
    if (m_arrow)
        m_arrow->setSelected(selected);
    if (selected && !was)
        requestFocus();
}

QRectF EditableShapeAnnotationView::itemFrame() const {
    const ShapeAnnotation item = annotation();
    return item.shape == Tool::arrow ? arrowLayoutRect(item) : ShapeItemDrawing::normalizedRect(item);
}

void EditableShapeAnnotationView::paint(QPainter& painter, const ItemDrawContext& context) const {
    if (m_arrow) {
        m_arrow->paint(painter, context);
        return;
    }
    // Outer drawing group: the whole item in one layer.
    const QRectF frame = itemFrame();
    const double spread = 4 * annotation().lineWidth * context.s + 2 * annotation().shadow +
                          M::scaledHandleDiameter() + 6 * context.s;
    paintLayer(painter, frame.adjusted(-spread, -spread, spread, spread), [&](QPainter& p) {
        ShapeItemDrawing::draw(p, annotation(), context, &m_effects);
    });
}

QPainterPath EditableShapeAnnotationView::hitShape() const {
    if (m_arrow)
        return m_arrow->hitShape();
    QPainterPath path;
    path.addRect(itemFrame().adjusted(-10, -10, 10, 10));
    return path;
}

std::optional<ItemHit> EditableShapeAnnotationView::hitTest(QPointF point) const {
    if (m_arrow)
        return m_arrow->hitTest(point);
    const QRectF r = itemFrame();
    if (m_in.isSelected) {
        const double side = 1.5 * M::scaledHandleDiameter();
        const auto square = [&](QPointF c) {
            return QRectF(c - QPointF(side, side) / 2, QSizeF(side, side));
        };
        switch (ShapeItemDrawing::handles(annotation(), drawContext())) {
        case ShapeItemDrawing::Handles::corners:
            for (CanvasRectCorner c :
                 {CanvasRectCorner::bottomTrailing, CanvasRectCorner::bottomLeading,
                  CanvasRectCorner::topTrailing, CanvasRectCorner::topLeading})
                if (square(cornerPoint(c, r)).contains(point))
                    return ItemHit{ItemHit::Part::corner, c};
            break;
        case ShapeItemDrawing::Handles::size:
            if (square(r.bottomRight()).contains(point))
                return ItemHit{ItemHit::Part::size, CanvasRectCorner::bottomTrailing};
            break;
        case ShapeItemDrawing::Handles::none:
            break;
        }
    }
    if (r.adjusted(-10, -10, 10, 10).contains(point))
        return ItemHit{};
    return std::nullopt;
}

double EditableShapeAnnotationView::threshold(const ItemHit& hit) const {
    return m_arrow ? m_arrow->threshold(hit) : AnnotationItemController::threshold(hit);
}

Qt::CursorShape EditableShapeAnnotationView::cursorFor(const ItemHit& hit) const {
    if (m_arrow)
        return m_arrow->cursorFor(hit);
    if (hit.part == ItemHit::Part::corner)
        return CropOverlayView::cornerCursor(hit.corner);
    return AnnotationItemController::cursorFor(hit);
}

void EditableShapeAnnotationView::clicked(const ItemHit& hit) {
    if (m_arrow)
        return m_arrow->clicked(hit);
    if (hit.part == ItemHit::Part::body)
        select();
}

ShapeAnnotation EditableShapeAnnotationView::normalisedItem() const {
    ShapeAnnotation item = annotation();
    if (item.size.width() < 0 || item.size.height() < 0) {
        const QRectF r = ShapeItemDrawing::normalizedRect(item);
        item.origin = r.topLeft();
        item.size = r.size();
    }
    return item;
}

void EditableShapeAnnotationView::changed(const ItemHit& hit, QPointF t,
                                          GestureModifiers modifiers) {
    if (m_arrow)
        return m_arrow->changed(hit, t, modifiers);
    switch (hit.part) {
    case ItemHit::Part::corner:
        return cornerDragChanged(hit.corner, t, modifiers);
    case ItemHit::Part::size:
        return sizeHandleChanged(t);
    default:
        break;
    }
    moveChanged(t, modifiers);
}

void EditableShapeAnnotationView::moveChanged(QPointF t, GestureModifiers modifiers) {
    if (m_resizeStartRect)
        return;
    ShapeAnnotation item = annotation();
    if (!m_moveInitialOrigin) {
        if (!m_in.isSelected)
            select();
        m_moveUndo.begin(item);
        item = normalisedItem();
        m_moveInitialOrigin = item.origin;
    }
    const QSizeF size(std::abs(item.size.width()), std::abs(item.size.height()));
    const auto snapped = AnnotationSnapping::snapMovingRect(
        *m_moveInitialOrigin + t, size, item.strokeOutset(), item.id, m_in.snapTargets,
        m_in.canvasGuides, m_in.canvasSize, m_in.canvasToViewScale, snapping(modifiers), m_latchX,
        m_latchY);
    item.origin = snapped.point;
    m_in.annotation.set(item);
    reportGuides(snapped.activeGuides);
}

QRectF EditableShapeAnnotationView::resizedRect(CanvasRectCorner corner, const QRectF& start,
                                                double dx, double dy, const QRectF& b,
                                                bool square) {
    const double x = start.x(), y = start.y(), w = start.width(), h = start.height();
    const double right = x + w, bottom = y + h;
    if (square) {
        const bool horizontal = std::abs(dx) > std::abs(dy);
        double c = 0, roomX = 0, roomY = 0;
        switch (corner) {
        case CanvasRectCorner::topLeading:
            c = horizontal ? w - dx : h - dy;
            roomX = right - b.left();
            roomY = bottom - b.top();
            break;
        case CanvasRectCorner::topTrailing:
            c = horizontal ? w + dx : h - dy;
            roomX = b.right() - x;
            roomY = bottom - b.top();
            break;
        case CanvasRectCorner::bottomLeading:
            c = horizontal ? w - dx : h + dy;
            roomX = right - b.left();
            roomY = b.bottom() - y;
            break;
        case CanvasRectCorner::bottomTrailing:
            c = horizontal ? w + dx : h + dy;
            roomX = b.right() - x;
            roomY = b.bottom() - y;
            break;
        }
        const double s = std::max(kMinSide, std::min({std::max(kMinSide, c), roomX, roomY}));
        const bool leading =
            corner == CanvasRectCorner::topLeading || corner == CanvasRectCorner::bottomLeading;
        const bool top =
            corner == CanvasRectCorner::topLeading || corner == CanvasRectCorner::topTrailing;
        const double left = leading ? std::max(right - s, b.left()) : x;
        const double newTop = top ? std::max(bottom - s, b.top()) : y;
        return QRectF(left, newTop, s, s);
    }
    double left = x, top = y, r = right, bt = bottom;
    const bool leading =
        corner == CanvasRectCorner::topLeading || corner == CanvasRectCorner::bottomLeading;
    const bool isTop =
        corner == CanvasRectCorner::topLeading || corner == CanvasRectCorner::topTrailing;
    if (leading)
        left = std::min(std::max(x + dx, b.left()), right - kMinSide);
    else
        r = std::max(std::min(right + dx, b.right()), x + kMinSide);
    if (isTop)
        top = std::min(std::max(y + dy, b.top()), bottom - kMinSide);
    else
        bt = std::max(std::min(bottom + dy, b.bottom()), y + kMinSide);
    return QRectF(left, top, r - left, bt - top);
}

void EditableShapeAnnotationView::cornerDragChanged(CanvasRectCorner corner, QPointF t,
                                                    GestureModifiers modifiers) {
    ShapeAnnotation item = annotation();
    if (!m_resizeStartRect) {
        m_resizeStartRect = ShapeItemDrawing::normalizedRect(item);
        m_resizeBounds = boundsFor(*m_resizeStartRect, m_in.canvasSize);
        m_resizeUndo.begin(item);
    }
    const QRectF& start = *m_resizeStartRect;
    const QPointF c = cornerPoint(corner, start);
    const auto snapped = AnnotationSnapping::snapDraggedPoint(
        c + t, oppositeCornerPoint(corner, start), item.id, m_in.snapTargets, m_in.canvasGuides,
        start, item.strokeOutset(), m_in.canvasSize, m_in.canvasToViewScale, snapping(modifiers));
    const bool square =
        modifiers.shift && (item.shape == Tool::rectangle || item.shape == Tool::circle);
    const QRectF r = resizedRect(corner, start, snapped.point.x() - c.x(),
                                 snapped.point.y() - c.y(), m_resizeBounds, square);
    item.origin = r.topLeft();
    item.size = r.size();
    m_in.annotation.set(item);
    reportGuides(snapped.activeGuides);
}

void EditableShapeAnnotationView::sizeHandleChanged(QPointF t) {
    ShapeAnnotation item = annotation();
    if (!m_resizeInitialSize) {
        m_resizeUndo.begin(item);
        item = normalisedItem();
        m_resizeInitialSize = item.size;
        m_resizeBounds = boundsFor(QRectF(item.origin, item.size), m_in.canvasSize);
    }
    const QSizeF s0 = *m_resizeInitialSize;
    double s = std::abs(t.x()) > std::abs(t.y()) ? s0.width() + t.x() : s0.height() + t.y();
    const double roomX = m_resizeBounds.right() - item.origin.x();
    const double roomY = m_resizeBounds.bottom() - item.origin.y();
    s = std::min({s, roomX, roomY});
    item.size = QSizeF(std::max(std::min(s, roomX), kMinSide), std::max(std::min(s, roomY), kMinSide));
    m_in.annotation.set(item);
}

void EditableShapeAnnotationView::ended(const ItemHit& hit) {
    if (m_arrow)
        return m_arrow->ended(hit);
    switch (hit.part) {
    case ItemHit::Part::corner:
        commit(m_resizeUndo);
        m_resizeStartRect.reset();
        reportGuides({});
        return;
    case ItemHit::Part::size:
        commit(m_resizeUndo);
        m_resizeInitialSize.reset();
        m_resizeStartRect.reset();
        return;
    default:
        break;
    }
    commit(m_moveUndo);
    m_moveInitialOrigin.reset();
    m_latchX.reset();
    m_latchY.reset();
    reportGuides({});
}

bool EditableShapeAnnotationView::nudge(NudgeDirection direction, GestureModifiers modifiers) {
    if (!m_focused)
        return false;
    const ShapeAnnotation before = annotation();
    ShapeAnnotation item = before;
    const double step = modifiers.shift ? 50 : 10;
    switch (direction) {
    case NudgeDirection::up:
        item.origin.ry() -= step;
        break;
    case NudgeDirection::down:
        item.origin.ry() += step;
        break;
    case NudgeDirection::left:
        item.origin.rx() -= step;
        break;
    case NudgeDirection::right:
        item.origin.rx() += step;
        break;
    }
    m_in.annotation.set(item);
    if (annotation() == before)
        return false;
    if (m_in.onCommitAnnotationUndo)
        m_in.onCommitAnnotationUndo(before);
    return true;
}

} // namespace sv

#include "recording/MouseBoxSelection.h"

#include <algorithm>
#include <cmath>

namespace sv {

MouseBoxSelection::MouseBoxSelection(const QSizeF& viewSize)
    : m_size(viewSize) {}

QRectF MouseBoxSelection::spanned(const QPointF& a, const QPointF& b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

MouseBoxSelection::Handle MouseBoxSelection::handleAt(const QPointF& p) const {
    if (!m_complete || !m_resizing)
        return None;
    const double x = m_selection.x(), y = m_selection.y();
    const double w = m_selection.width(), h = m_selection.height();
    const double g = (kHandleSize + 6) / 2;
    const auto near = [g](const QPointF& p, double cx, double cy) {
        return std::abs(p.x() - cx) <= g && std::abs(p.y() - cy) <= g;
    };
    if (near(p, x, y))
        return TopLeft;
    if (near(p, x + w, y))
        return TopRight;
    if (near(p, x + w, y + h))
        return BottomRight;
    if (near(p, x, y + h))
        return BottomLeft;
    const bool alongY = p.y() >= y && p.y() <= y + h;
    const bool alongX = p.x() >= x && p.x() <= x + w;
    if (std::abs(p.x() - x) <= g && alongY)
        return Left;
    if (std::abs(p.x() - (x + w)) <= g && alongY)
        return Right;
    if (std::abs(p.y() - y) <= g && alongX)
        return Top;
    if (std::abs(p.y() - (y + h)) <= g && alongX)
        return Bottom;
    if (m_selection.contains(p))
        return Inside;
    return None;
}

MouseBoxSelection::Cursor MouseBoxSelection::cursorForHandle(int handle) {
    switch (handle) {
    case Top:
    case Bottom:
        return Cursor::ResizeUpDown;
    case TopLeft:
    case TopRight:
    case Right:
    case BottomRight:
    case BottomLeft:
    case Left:
        return Cursor::ResizeLeftRight;
    case Inside:
        return Cursor::OpenHand;
    default:
        return Cursor::Arrow;
    }
}

void MouseBoxSelection::mousePress(const QPointF& point) {
    m_dragged = false;
    if (m_complete && m_resizing) {
        const Handle h = handleAt(point);
        if (h >= TopLeft && h <= Left) {
            m_handle = h;
            m_resizeStartPoint = point;
            m_resizeStartRect = m_selection;
        } else {
            m_handle = None; // the selection never moves as a whole
        }
        return;
    }
    m_handle = None;
    if (m_selection.isNull() && !m_complete) {
        m_mouseDown = point;
        m_banding = true;
        if (mouseDownStarted)
            mouseDownStarted();
    }
}

void MouseBoxSelection::mouseMove(const QPointF& point) {
    if (!m_complete) {
        if (!m_banding)
            return;
        m_selection = spanned(m_mouseDown, point);
        if (didChangeRect)
            didChangeRect(m_selection);
        return;
    }
    if (m_handle == None || !m_resizing)
        return;
    const double dx = point.x() - m_resizeStartPoint.x();
    const double dy = point.y() - m_resizeStartPoint.y();
    if (std::abs(dx) < 1 && std::abs(dy) < 1)
        return;
    m_dragged = true;
    double left = m_resizeStartRect.left(), right = left + m_resizeStartRect.width();
    double top = m_resizeStartRect.top(), bottom = top + m_resizeStartRect.height();
    const bool movesLeft = m_handle == TopLeft || m_handle == BottomLeft || m_handle == Left;
    const bool movesRight = m_handle == TopRight || m_handle == BottomRight || m_handle == Right;
    const bool movesTop = m_handle == TopLeft || m_handle == Top || m_handle == TopRight;
    const bool movesBottom =
        m_handle == BottomLeft || m_handle == Bottom || m_handle == BottomRight;
    if (movesLeft)
        left = std::min(left + dx, right - kMinimumSide);
    if (movesRight)
        right = std::max(right + dx, left + kMinimumSide);
    if (movesTop)
        top = std::min(top + dy, bottom - kMinimumSide);
    if (movesBottom)
        bottom = std::max(bottom + dy, top + kMinimumSide);
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, m_size.width());
    bottom = std::min(bottom, m_size.height());
    m_selection = QRectF(left, top, right - left, bottom - top);
    if (didChangeRect)
        didChangeRect(m_selection);
    if (didSelectRect)
        didSelectRect(m_selection);
}

void MouseBoxSelection::mouseRelease(const QPointF& point) {
    if (!m_complete) {
        if (!m_banding)
            return;
        m_banding = false;
        m_selection = spanned(m_mouseDown, point);
        m_complete = true;
        if (didSelectRect)
            didSelectRect(m_selection);
        return;
    }
    m_handle = None;
    m_dragged = false;
}

void MouseBoxSelection::reset() {
    m_selection = QRectF();
    m_complete = false;
    m_banding = false;
    m_handle = None;
    m_dragged = false;
}

MouseBoxSelection::PaintPlan MouseBoxSelection::paintPlan() const {
    PaintPlan plan;
    const QRectF bounds(QPointF(0, 0), m_size);
    if (m_selection.isNull() && !m_banding) {
        plan.dimmed.append(bounds);
        return plan;
    }
    const QRectF s = m_selection;
    const QRectF around[4] = {
        QRectF(0, 0, m_size.width(), s.top()),                               // above
        QRectF(0, s.bottom(), m_size.width(), m_size.height() - s.bottom()), // below
        QRectF(0, s.top(), s.left(), s.height()),                            // left
        QRectF(s.right(), s.top(), m_size.width() - s.right(), s.height()),  // right
    };
    for (const QRectF& r : around) {
        const QRectF clipped = r.intersected(bounds).toAlignedRect().toRectF().intersected(bounds);
        if (!clipped.isEmpty())
            plan.dimmed.append(clipped);
    }
    const bool editable = m_complete && m_resizing;
    plan.outline = !m_complete || m_resizing;
    plan.dashed = editable;
    if (editable) {
        const double x = s.x(), y = s.y(), w = s.width(), h = s.height();
        const QPointF points[8] = {
            {x, y},         {x + w / 2, y},     {x + w, y}, {x + w, y + h / 2},
            {x + w, y + h}, {x + w / 2, y + h}, {x, y + h}, {x, y + h / 2}};
        for (const QPointF& p : points) {
            const QRectF square(p.x() - kHandleSize / 2, p.y() - kHandleSize / 2, kHandleSize,
                                kHandleSize);
            const QRectF clipped = square.intersected(bounds);
            if (!clipped.isEmpty())
                plan.handles.append(clipped);
        }
    }
    return plan;
}

} // namespace sv

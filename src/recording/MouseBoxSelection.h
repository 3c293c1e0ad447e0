#pragma once

// The rubber band of the area selection on one screen: a drag spans a rectangle, its release
// finishes it, and the eight handles then resize it (never below 100 points, never beyond the
// screen). Top-left coordinates of the overlay (y grows downwards). The overlay widget draws
// what `paintPlan` says and forwards the mouse here.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>

namespace sv {

class MouseBoxSelection {
public:
    // 0 none, 1 top-left, 2 top, 3 top-right, 4 right, 5 bottom-right, 6 bottom, 7 bottom-left,
    // 8 left, 9 inside.
    enum Handle {
        None = 0,
        TopLeft,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left,
        Inside
    };
    enum class Cursor { Arrow, ResizeLeftRight, ResizeUpDown, OpenHand };

    explicit MouseBoxSelection(const QSizeF& viewSize);

    std::function<void(const QRectF&)> didChangeRect;
    std::function<void(const QRectF&)> didSelectRect;
    std::function<void()> mouseDownStarted;

    void mousePress(const QPointF& point);
    void mouseMove(const QPointF& point); // with a button held
    void mouseRelease(const QPointF& point);
    void reset();

    Handle handleAt(const QPointF& point) const;
    static Cursor cursorForHandle(int handle);

    QRectF selection() const { return m_selection; }
    bool selectionComplete() const { return m_complete; }
    bool resizingEnabled() const { return m_resizing; }
    void setResizingEnabled(bool enabled) { m_resizing = enabled; }
    Handle currentHandle() const { return m_handle; }
    bool hasDragged() const { return m_dragged; }
    QSizeF viewSize() const { return m_size; }

    // What the view draws: the dimmed rectangles, the outline (dashed once complete) and the
    // handle squares clipped to the view. The selection itself is never dimmed.
    struct PaintPlan {
        QList<QRectF> dimmed;
        bool outline = false;
        bool dashed = false;
        QList<QRectF> handles;
    };
    PaintPlan paintPlan() const;

    static constexpr double kHandleSize = 12;
    static constexpr double kMinimumSide = 100;

private:
    static QRectF spanned(const QPointF& a, const QPointF& b);

    QSizeF m_size;
    QPointF m_mouseDown;
    QRectF m_selection;
    Handle m_handle = None;
    QPointF m_resizeStartPoint;
    QRectF m_resizeStartRect;
    bool m_dragged = false;
    bool m_complete = false;
    bool m_resizing = true;
    bool m_banding = false;
};

} // namespace sv

#pragma once

// The screenshot tool's selection surface: a frameless window over the whole desktop showing
// the frozen frame. In area mode a drag draws the rubber band; in window mode the frame under
// the pointer is outlined and a click takes it. Escape (or a click without a drag) cancels.
// Rectangles handed out are in device pixels of the frozen frame.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace sv {

class CaptureOverlay : public QWidget {
    Q_OBJECT
public:
    // `frame` is the root window's image; `windowFrames` (window mode) the top-level windows'
    // frames, topmost first, in the frame's pixels.
    CaptureOverlay(QImage frame, bool windowMode, QList<QRect> windowFrames);

    // Shows it over the desktop and takes the keyboard and the pointer.
    void start();

Q_SIGNALS:
    void selected(const QRect& pixels);
    void cancelled();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QPoint toPixels(const QPointF& logical) const;
    QRectF toLogical(const QRect& pixels) const;
    QRect windowAt(const QPoint& pixels) const;

    QImage m_frame;
    bool m_windowMode;
    QList<QRect> m_windowFrames;
    bool m_dragging = false;
    QPoint m_anchor, m_current; // pixels
    QRect m_hoverWindow;
};

} // namespace sv

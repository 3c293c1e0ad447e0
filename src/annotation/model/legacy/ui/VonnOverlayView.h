#pragma once

// The older annotation window's image view: the picture fitted into the view, the blur and
// pixelate rectangles over it with their live patches, the crop tool's rubber band, the shapes
// of annotate mode while they are drawn, and the pointer tool's drag of the finished picture.
// Events are converted once into image points; the rules live in the view model.

#include <QHash>
#include <QImage>
#include <QWidget>

namespace sv {

class LegacyAnnotationViewModel;

class VonnOverlayView final : public QWidget {
    Q_OBJECT
public:
    explicit VonnOverlayView(LegacyAnnotationViewModel* model, QWidget* parent = nullptr);

    // Where the picture is drawn, in widget pixels.
    QRectF imageRect() const;
    // Widget point → image point (origin bottom-left) and picture pixel (origin top-left).
    QPointF imagePoint(QPointF widgetPoint) const;
    QPointF pixelPoint(QPointF widgetPoint) const;
    // The diagonal resize cursors, drawn once.
    static const QCursor& northEastSouthWestResizeCursor();
    static const QCursor& northWestSouthEastResizeCursor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void pictureChanged();
    void updateCursor(QPointF widgetPoint);
    QImage patch(const QRectF& rect, int tool);

    LegacyAnnotationViewModel* m_model;
    QImage m_shown; // the picture with its shapes
    QHash<QString, QImage> m_patches;
    bool m_pressed = false;
    QPointF m_pressPixel, m_currentPixel;
};

} // namespace sv

#pragma once

// The webcam preview's frameless window: above the control window and the selection overlays,
// moved by dragging it; a spinner until the camera's first picture, then the pictures scaled to
// fill it.

#include <QTimer>
#include <QWidget>

namespace sv {

class WebcamPreviewModel;

class WebcamPreviewWindow : public QWidget {
    Q_OBJECT
public:
    // Takes the model (its parent becomes this window); the window goes when the model closes.
    explicit WebcamPreviewWindow(WebcamPreviewModel* model, QWidget* parent = nullptr);
    WebcamPreviewModel* model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    WebcamPreviewModel* m_model;
    QPoint m_dragOffset;
    QTimer m_spin;
    int m_spinStep = 0;
};

} // namespace sv

#pragma once

// A pixelation window: an outline the recorder pixelates, with its strength buttons and close
// button shown on hover, moved by dragging and resized from the lower-right handle. Made
// click-through while recording, it takes no mouse and shows a thin border only. Its tint is
// see-through with a compositor; without one it lies over the picture of the screen taken when
// the window first showed.

#include <QWidget>

class QButtonGroup;
class QPushButton;
class QWidget;

namespace sv {

class RecordingPixelateModel;
class WindowTranslucency;

class RecordingPixelateWindow : public QWidget {
    Q_OBJECT
public:
    explicit RecordingPixelateWindow(RecordingPixelateModel* model, QWidget* parent = nullptr);
    RecordingPixelateModel* model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void applyState();
    void placeControls();
    void updateMask();

    RecordingPixelateModel* m_model;
    WindowTranslucency* m_look;
    QWidget* m_tiers = nullptr;
    QButtonGroup* m_tierGroup = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace sv

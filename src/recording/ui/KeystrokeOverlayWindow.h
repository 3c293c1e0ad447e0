#pragma once

// The keystroke overlay's window: frameless, click-through, above everything, its lower-left
// corner at the visualizer's anchor; it grows upward by each bezel's height plus 10 and shrinks
// as bezels fade out. Without a compositor the window is shaped to its bezels, so nothing but
// the bezels covers the screen, and each bezel is a solid panel (a compositor starting or
// stopping while it shows changes the look).

#include <QWidget>

namespace sv {

class KCDefaultVisualizer;
class WindowTranslucency;

class KeystrokeOverlayWindow : public QWidget {
    Q_OBJECT
public:
    explicit KeystrokeOverlayWindow(KCDefaultVisualizer* visualizer, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        QList<QRect> bezels; // window coordinates, oldest first
        QSize size;
    };
    Layout layout() const;
    void relayout();

    KCDefaultVisualizer* m_visualizer;
    WindowTranslucency* m_look;
};

} // namespace sv

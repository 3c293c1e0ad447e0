#pragma once

// The drop zone: a small rounded window shown while files are dragged in other programs, above
// every window, never focused and kept out of the window manager's hands (so it may stand over
// the top panel or partly off the screen). Translucent where a compositor runs, an opaque
// painting of the same look otherwise (a compositor starting or stopping while it is shown
// changes the look); it fades in over 0.25 s. Files dropped on it go to the
// drop router as the zone's.

#include <QWidget>

namespace sv {

class DropSink;
class WindowTranslucency;

class VXZoneWindow : public QWidget {
    Q_OBJECT
public:
    explicit VXZoneWindow(DropSink* drops, QWidget* parent = nullptr);

    // Places the window at `frame` (root coordinates) with the icon placed for `position`.
    void setZoneFrame(const QRect& frame, qint64 position);
    // Shows it without activating anything, fading in.
    void orderFrontAnimated();

    static double cornerRadius(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropSink* m_drops;
    qint64 m_position = 0;
    WindowTranslucency* m_look;
};

} // namespace sv

#pragma once

// The see-through look of a top-level window, where the desktop can show it. A compositor blends
// the window's alpha channel (on X11 while a compositing manager runs; other platforms always);
// without one X11 shows the channel as black, so the window draws its opaque look instead: a
// solid panel cut to its shape, or, for an overlay over the desktop, the screen itself as it was
// before the overlay came. The window is made with an alpha channel either way (where the
// screen offers one), so a compositor that starts or stops while it is shown needs only a
// repaint: the window is updated and `changed` follows.
//
//   m_look = new WindowTranslucency(this);          // in the window's constructor
//   if (m_look->translucent()) … else …             // in its paintEvent

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

class QPainter;
class QWidget;

namespace sv {

class WindowTranslucency : public QObject {
    Q_OBJECT
public:
    // Sets the window's Qt::WA_TranslucentBackground; owned by the window.
    explicit WindowTranslucency(QWidget* window);

    // True while the window's see-through pixels are shown as such.
    bool translucent() const;

    // Takes the picture of the screen the window is on, through the capture layer, for the
    // opaque look of an overlay; call before the window maps (its constructor, its showEvent).
    // Nothing is taken off X11.
    void takeScreenPicture();
    bool hasScreenPicture() const { return !m_screen.isNull(); }
    // Draws the part of that picture which lies under `area` (window coordinates) into `area`;
    // black where the picture has nothing.
    void drawScreenPicture(QPainter& painter, const QRect& area) const;

Q_SIGNALS:
    void changed(bool translucent);

private:
    void recheck();

    QWidget* m_window;
    bool m_translucent = true;
    QImage m_screen;       // device pixels, with the screen's pixel ratio
    QPoint m_screenOrigin; // where it lies on the desktop, in logical pixels
};

} // namespace sv

#pragma once

// The drop zone's behaviour while files are dragged in other programs: each drag is classified
// once when its data is read (files or not), a file drag shows the zone 0.125 s later, every
// release of the button hides it (a pending show is dropped) and lets the window go 10 s later
// unless a new file drag came. The `zone` setting is read at every drag. The window itself is
// the ui's: this model asks for it through its signals. Main thread.

#include "popover/ZoneFrame.h"

#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>

namespace sv {

class DropZoneController : public QObject {
    Q_OBJECT
public:
    // The zone's place on screen, asked when it is shown (root coordinates).
    using FrameSource = std::function<QRect()>;

    explicit DropZoneController(FrameSource frame, QObject* parent = nullptr);

    // 0 no drag classified yet, 1 a drag without files, 2 a file drag (zone pending or shown).
    quint64 draggingType() const { return m_draggingType; }
    bool showPending() const { return m_showTimer.isActive(); }
    bool windowExists() const { return m_windowExists; }

    // A drag's data was read; `buttonHeld` as the pointer says now.
    void dragClassified(qint64 changeCount, bool carriesFiles, const QStringList& paths,
                        bool buttonHeld);
    void released();
    // Hides and drops the window at once (after a change of the zone's place or size).
    void invalidateDraggingWindow();

    // The time between the classification and the show, and the time the hidden window is kept.
    static constexpr int kShowDelayMs = 125;
    static constexpr int kKeepHiddenMs = 10000;

    // The frame for the current settings on the given X11 screen and work area.
    // Shorter delays for tests.
    void setDelays(int showMs, int keepHiddenMs);

    static QRect frameFor(const QRect& screen, const QRect& workArea, double pointerScale);

Q_SIGNALS:
    void showRequested(const QRect& frame, qint64 position);
    void hideRequested();
    void dropWindowRequested();

private:
    void show();
    void hide();

    FrameSource m_frame;
    quint64 m_draggingType = 0;
    qint64 m_dragChangeCount = 0;
    bool m_windowExists = false;
    QTimer m_showTimer;
    QTimer m_dropTimer;
};

} // namespace sv

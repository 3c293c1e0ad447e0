#pragma once

// The drag-wiggle detector on the running application: 120 times a second (one tick at a time)
// it reads the pointer and its first button and the drag probe's cached answer for the current
// drag, feeds the engine, and asks the ui to open, refresh or close the radial panel. While no
// file drag is held a tick could change nothing: the timer rests then, and the probe wakes it
// when a new drag begins or its contents are read; its release events keep the engine's last
// release up to date meanwhile. Files dropped on the panel come back through filesDropped().
// Main thread.

#include "popover/WiggleDetector.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace sv {

class X11DragProbe;

class DragWiggleCoordinator : public QObject {
    Q_OBJECT
public:
    static DragWiggleCoordinator& shared();

    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // Whether the 120 Hz timer is ticking now (it rests between file drags).
    bool isPolling() const { return m_timer.isActive(); }

    // Receives the file URLs dropped on the panel; without one they are listed on stdout.
    std::function<void(const QList<QUrl>&)> onFilesDropped;
    // The panel took a drop of these file URLs.
    void filesDropped(const QList<QUrl>& urls);

    const WiggleEngine& engine() const { return m_engine; }

Q_SIGNALS:
    // `panel` in root coordinates (y down).
    void panelOpenRequested(sv::RadialQuadrant quadrant, const QRect& panel);
    void panelCloseRequested();
    void hoverChanged(bool hovering);

private:
    DragWiggleCoordinator();
    void tick();
    void wake();
    void act(const std::optional<WiggleEvent>& event);

    X11DragProbe* m_probe = nullptr;
    WiggleEngine m_engine;
    QTimer m_timer;
    bool m_tickRunning = false;
    bool m_running = false;
    QList<QMetaObject::Connection> m_connections;
    QList<QRect> m_screens; // root coordinates
    int m_rootHeight = 0;
    qint64 m_screensReadAt = -1;
};

} // namespace sv

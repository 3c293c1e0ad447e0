#include "popover/DragWiggleCoordinator.h"

#include "platform/X11DragProbe.h"
#include "platform/X11Screen.h"

#include <QElapsedTimer>
#include <cstdio>

namespace sv {

namespace {

double seconds() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

DragWiggleCoordinator& DragWiggleCoordinator::shared() {
    static DragWiggleCoordinator* coordinator = new DragWiggleCoordinator();
    return *coordinator;
}

DragWiggleCoordinator::DragWiggleCoordinator() {
    m_timer.setTimerType(Qt::PreciseTimer);
    // 1/120 s to the millisecond a timer counts in.
    m_timer.setInterval(int(wiggle::kPollInterval * 1000));
    // The timer's own event is the tick's turn on the main thread: a tick runs from it at once
    // (posting it again would wake the loop a second time for every tick), and a timeout that
    // comes while a tick is still running (a nested event loop) is dropped.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_tickRunning)
            return;
        m_tickRunning = true;
        tick();
        m_tickRunning = false;
    });
}

void DragWiggleCoordinator::start() {
    if (m_running)
        return;
    m_probe = X11DragProbe::shared();
    if (!m_probe)
        return;
    m_running = true;
    m_engine.start(m_probe->changeCount());
    m_screensReadAt = -1;
    m_connections = {
        connect(m_probe, &X11DragProbe::released, this,
                [this] { m_engine.released(m_probe->changeCount()); }),
        // Only a new drag or its contents being read can end an idle spell.
        connect(m_probe, &X11DragProbe::ownerChanged, this, &DragWiggleCoordinator::wake),
        connect(m_probe, &X11DragProbe::classified, this, &DragWiggleCoordinator::wake)};
    m_timer.start();
}

void DragWiggleCoordinator::wake() {
    if (m_running && !m_timer.isActive())
        m_timer.start();
}

void DragWiggleCoordinator::stop() {
    m_running = false;
    m_timer.stop();
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    act(m_engine.stop(m_probe ? m_probe->changeCount() : 0));
}

void DragWiggleCoordinator::tick() {
    if (!m_probe || !m_running)
        return;
    // Between drags, and through drags without files, nothing the pointer does matters: the
    // poll rests until the probe sees a new drag or reads one.
    if (m_engine.idle(m_probe->changeCount(), m_probe->contents().carriesFiles)) {
        m_timer.stop();
        return;
    }
    const double now = seconds();
    // The monitors change rarely: read them once a second.
    if (m_screensReadAt < 0 || now - double(m_screensReadAt) / 1000 > 1) {
        m_screens.clear();
        if (auto monitors = x11::monitors())
            for (const auto& m : *monitors)
                m_screens << m.frame;
        const QRect root = m_probe->rootBounds();
        m_rootHeight = root.height();
        if (m_screens.isEmpty())
            m_screens << root;
        m_screensReadAt = qint64(now * 1000);
    }
    const X11DragProbe::Pointer pointer = m_probe->pointer();
    if (!pointer.valid)
        return;
    // The engine measures with y up from the root's bottom edge.
    auto flip = [this](const QRect& r) {
        return QRectF(r.x(), m_rootHeight - r.y() - r.height(), r.width(), r.height());
    };
    WiggleTick t;
    t.now = now;
    t.pointer = QPointF(pointer.position.x(), m_rootHeight - pointer.position.y());
    t.buttonDown = pointer.button1;
    t.changeCount = m_probe->changeCount();
    t.hasFiles = m_probe->contents().carriesFiles;
    for (const QRect& s : m_screens)
        t.screens << flip(s);
    act(m_engine.tick(t));
}

void DragWiggleCoordinator::act(const std::optional<WiggleEvent>& event) {
    if (!event)
        return;
    switch (event->kind) {
    case WiggleEvent::Kind::opened: {
        const QRectF p = event->placement.panel;
        Q_EMIT panelOpenRequested(event->placement.quadrant,
                                  QRect(qRound(p.x()), qRound(m_rootHeight - p.y() - p.height()),
                                        qRound(p.width()), qRound(p.height())));
        break;
    }
    case WiggleEvent::Kind::closed:
        Q_EMIT panelCloseRequested();
        break;
    case WiggleEvent::Kind::hover:
        Q_EMIT hoverChanged(event->hovering);
        break;
    }
}

void DragWiggleCoordinator::filesDropped(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    if (onFilesDropped) {
        onFilesDropped(urls);
    } else {
        for (const QUrl& url : urls)
            std::printf("Dropped file: %s\n", url.toLocalFile().toUtf8().constData());
        std::fflush(stdout);
    }
    act(m_engine.dropped());
}

} // namespace sv

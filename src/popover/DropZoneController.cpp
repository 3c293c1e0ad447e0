#include "popover/DropZoneController.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

namespace sv {

DropZoneController::DropZoneController(FrameSource frame, QObject* parent)
    : QObject(parent)
    , m_frame(std::move(frame)) {
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &DropZoneController::show);
    m_dropTimer.setSingleShot(true);
    m_dropTimer.setInterval(kKeepHiddenMs);
    connect(&m_dropTimer, &QTimer::timeout, this, [this] {
        if (m_draggingType == 0 && m_windowExists) {
            m_windowExists = false;
            Q_EMIT dropWindowRequested();
        }
    });
}

void DropZoneController::setDelays(int showMs, int keepHiddenMs) {
    m_showTimer.setInterval(showMs);
    m_dropTimer.setInterval(keepHiddenMs);
}

QRect DropZoneController::frameFor(const QRect& screen, const QRect& workArea,
                                   double pointerScale) {
    const UserDefaults& defaults = UserDefaults::standard();
    zoneframe::Settings settings;
    settings.position = defaults.integerForKey(QStringLiteral("zonePosition"));
    settings.size = defaults.integerForKey(QStringLiteral("zoneSize"));
    settings.aboveMenubar = defaults.boolForKey(QStringLiteral("zoneAboveMenubar"));
    const zoneframe::Screen described = zoneframe::fromX11(screen, workArea, pointerScale);
    return zoneframe::toX11(zoneframe::frame(settings, described), screen);
}

void DropZoneController::dragClassified(qint64 changeCount, bool carriesFiles,
                                        const QStringList& paths, bool buttonHeld) {
    if (!UserDefaults::standard().boolForKey(QStringLiteral("zone")) || !buttonHeld)
        return;
    if (changeCount == m_dragChangeCount)
        return;
    m_dragChangeCount = changeCount;
    for (const QString& path : paths)
        SV_LOG_DEBUG(QStringLiteral("Dragging file %1").arg(path));
    if (carriesFiles) {
        SV_LOG_INFO(QStringLiteral("Zone enabled, drag & drop is interesting…"));
        m_draggingType = 2;
        m_showTimer.start();
        return;
    }
    SV_LOG_INFO(QStringLiteral("Zone enabled, drag & drop is uninteresting…"));
    m_draggingType = 1;
}

void DropZoneController::released() {
    m_draggingType = 0;
    m_showTimer.stop();
    hide();
}

void DropZoneController::hide() {
    if (!m_windowExists)
        return;
    Q_EMIT hideRequested();
    m_dropTimer.start();
}

void DropZoneController::invalidateDraggingWindow() {
    m_showTimer.stop();
    m_dropTimer.stop();
    if (!m_windowExists)
        return;
    Q_EMIT hideRequested();
    m_windowExists = false;
    Q_EMIT dropWindowRequested();
}

void DropZoneController::show() {
    const QRect frame = m_frame ? m_frame() : QRect();
    if (!frame.isValid())
        return;
    m_dropTimer.stop();
    m_windowExists = true;
    Q_EMIT showRequested(frame,
                         UserDefaults::standard().integerForKey(QStringLiteral("zonePosition")));
}

} // namespace sv

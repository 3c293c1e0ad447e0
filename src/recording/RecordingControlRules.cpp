#include "recording/RecordingControlRules.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace sv {

QString recordingClockText(quint32 elapsedSeconds, double pausedSeconds) {
    const float running = float(elapsedSeconds) - float(pausedSeconds);
    const quint32 s = running > 0 ? quint32(running) : 0;
    const quint32 m = (s / 60) % 60;
    const quint32 r = s % 60;
    if (s >= 3600)
        return QString::asprintf("%u:%02u:%02u", s / 3600, m, r);
    if (m != 0 || r != 0)
        return QString::asprintf("%02u:%02u", m, r);
    return QStringLiteral("00:00");
}

QPoint recordingTopRight(const QRect& available, const QSize& window) {
    return {available.x() + available.width() - window.width() - 10, available.y() + 10};
}

QPoint controlWindowTopRight(const QRect& available, const QSize& window) {
    return {available.x() + available.width() - window.width() - 10, available.y() + 5};
}

RecordingPlacement placeNearArea(const QRect& q, const QSize& window, const QRect& available,
                                 const QRect& primaryAvailable) {
    const int ww = window.width();
    const int wh = window.height();
    const QPoint candidates[6] = {
        {q.x(), q.y() + q.height() + 10},                  // below, left-aligned
        {q.x() + q.width() - ww, q.y() + q.height() + 10}, // below, right-aligned
        {q.x(), q.y() - wh - 10},                          // above, left-aligned
        {q.x() + q.width() - ww, q.y() - wh - 10},         // above, right-aligned
        {q.x() - ww - 10, q.y()},                          // left, top-aligned
        {q.x() + q.width() + 10, q.y()},                   // right, top-aligned
    };
    for (int i = 0; i < 6; ++i) {
        if (available.contains(QRect(candidates[i], window)))
            return {candidates[i], i + 1};
    }
    return {recordingTopRight(primaryAvailable, window), 0};
}

bool wantsSmallVisualiser(const QSizeF& area) {
    return area.width() < 640 || area.height() < 480;
}

int targetRecordingScreen(const QList<RecordingScreen>& screens, std::optional<QRect> windowFrame,
                          int areaScreen, const QRectF& area, quint32 displayId) {
    if (screens.isEmpty())
        return -1;
    if (windowFrame) {
        const QPoint centre = windowFrame->center();
        for (int i = 0; i < screens.size(); ++i) {
            if (screens[i].geometry.contains(centre))
                return i;
        }
        return 0;
    }
    if (areaScreen >= 0 && areaScreen < screens.size() && area.width() > 10 && area.height() > 10)
        return areaScreen;
    if (displayId != 0 && displayId != 0xFFFFFFFFu) {
        for (int i = 0; i < screens.size(); ++i) {
            if (screens[i].displayId == displayId)
                return i;
        }
    }
    return 0;
}

ScreenChooserLayout screenChooserLayout(int screens) {
    ScreenChooserLayout layout;
    if (screens <= 0)
        return layout;
    const int c = std::min(screens, 3);
    const int r = (screens + c - 1) / c;
    layout.columns = c;
    layout.rows = r;
    layout.content = QSize(c * 220 + 40 + (c - 1) * 12, r * 160 + 20 + (r - 1) * 12 + 18 + 36 + 20);
    for (int i = 0; i < screens; ++i) {
        const int column = i % c;
        const int row = i / c;
        layout.tiles.append(QRect(20 + column * 232, 20 + row * 172, 220, 160));
    }
    const int w = layout.content.width();
    const int buttonTop = layout.content.height() - 20 - 36;
    layout.cancelButton = QRect(w - 20 - 90 - 90 - 10, buttonTop, 90, 36);
    layout.selectButton = QRect(w - 20 - 90, buttonTop, 90, 36);
    return layout;
}

int screenUnderPointer(const QList<RecordingScreen>& screens, const QPoint& pointer) {
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i].geometry.contains(pointer))
            return i;
    }
    return 0;
}

QList<WindowMenuEntry> windowsMenuEntries(const QList<RecordingWindow>& windows, bool showAll,
                                          quint32 chosen) {
    QList<RecordingWindow> sorted = windows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.application.compare(b.application, Qt::CaseInsensitive) < 0;
    });
    QList<WindowMenuEntry> entries;
    for (const RecordingWindow& w : std::as_const(sorted)) {
        if (w.application.isEmpty())
            continue;
        if (!showAll && (w.title.isEmpty() || !w.ordinary))
            continue;
        WindowMenuEntry entry;
        entry.id = w.id;
        entry.application = w.application;
        entry.title = w.application + QStringLiteral(" - ") +
                      (w.title.isEmpty() ? QStringLiteral("no title") : w.title);
        entry.checked = w.id == chosen && chosen != 0;
        entry.icon = w.icon;
        entries.append(entry);
    }
    return entries;
}

} // namespace sv

#include "platform/ui/WindowFrame.h"

#include "platform/UserDefaults.h"
#include "platform/WindowModel.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/DocumentWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace sv {

namespace {

QRect availableArea(const QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

WindowFrame::WindowFrame(QWidget* window, WindowModel* model)
    : m_window(window)
    , m_model(model) {}

QSize WindowFrame::fitted(QSize wanted, QSize minimum, QSize available) {
    const QSize cap(available.width() * 9 / 10, available.height() * 9 / 10);
    return wanted.expandedTo(minimum).boundedTo(cap);
}

QPoint WindowFrame::centredIn(const QRect& frame, const QRect& area) {
    QRect placed(QPoint(0, 0), frame.size());
    placed.moveCenter(area.center());
    const int x = std::clamp(placed.x(), area.left(),
                             std::max(area.left(), area.right() + 1 - placed.width()));
    const int y = std::clamp(placed.y(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - placed.height()));
    return {x, y};
}

void WindowFrame::centreOnPointerScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's size where the window manager has told it, else the window's own.
    const QRect frame =
        window->frameGeometry().isValid() ? window->frameGeometry() : window->geometry();
    const QPoint corner = centredIn(frame, screen->availableGeometry());
    // move() places the frame's corner.
    window->move(corner);
}

QString WindowFrame::defaultsKey(const QString& windowName) {
    return WindowModel::geometryKey(windowName);
}

QRect WindowFrame::keptGeometry() const {
    if (!m_model || !m_model->keepsGeometry() || m_window->objectName().isEmpty())
        return {};
    const QStringList parts = UserDefaults::standard()
                                  .stringForKey(defaultsKey(m_window->objectName()))
                                  .split(QLatin1Char(' '));
    if (parts.size() != 4)
        return {};
    bool ok[4];
    const QRect kept(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]),
                     parts[3].toInt(&ok[3]));
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || kept.isEmpty())
        return {};
    return kept;
}

QRect WindowFrame::clamped(QRect kept, const QList<QRect>& areas) {
    if (areas.isEmpty() || kept.isEmpty())
        return kept;
    // The screen it lies on most; a frame on none (a screen gone, a place off every edge) goes
    // to the nearest one.
    QRect area = areas.first();
    qint64 best = -1;
    for (const QRect& a : areas) {
        const QRect common = a.intersected(kept);
        const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (overlap > best) {
            best = overlap;
            area = a;
        }
    }
    if (best == 0) {
        const auto distance = [&kept](const QRect& a) {
            const QPoint d = a.center() - kept.center();
            return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        };
        area = *std::min_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
            return distance(a) < distance(b);
        });
    }
    // No larger than that screen's free area, and moved as little as needed to lie on it, its
    // top edge (where the title bar is) never above the area's.
    const QSize size = kept.size().boundedTo(area.size());
    const int x = std::clamp(kept.x(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(kept.y(), area.top(), area.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

QList<QRect> WindowFrame::availableAreas() {
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

bool WindowFrame::prepare() {
    if (m_prepared || !m_window)
        return false;
    m_prepared = true;
    m_settling = true;
    const QRect area = availableArea(m_window);
    const QSize minimum = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
    const QRect kept = keptGeometry();
    if (!kept.isValid()) {
        const QSize wanted = m_model ? m_model->initialSize() : m_window->sizeHint();
        m_window->resize(fitted(wanted, minimum, area.size()));
        return false;
    }
    // Where it was left, on a screen there is now: a screen now smaller or gone, a panel added,
    // a title bar left above the top.
    const QList<QRect> areas = availableAreas();
    const QRect onScreen = clamped(kept, areas.isEmpty() ? QList<QRect>{area} : areas);
    QRect screenArea = area;
    for (const QRect& a : areas)
        if (a.contains(onScreen.center()))
            screenArea = a;
    m_window->resize(fitted(onScreen.size(), minimum, screenArea.size()));
    const QRect placed = clamped(QRect(onScreen.topLeft(), m_window->size()), {screenArea});
    m_window->move(placed.topLeft());
    return true;
}

void WindowFrame::keepTextWhole() {
    if (m_textKept || !m_prepared || !m_window)
        return;
    m_textKept = true;
    QLayout* layout = m_window->layout();
    if (!qobject_cast<DialogWindow*>(m_window.data()) || !layout || !layout->hasHeightForWidth())
        return;
    const QRect area = availableArea(m_window);
    // Narrower than this the lines would wrap ever more; at that width it is as high as its
    // wrapped text needs, so no narrowing or lowering cuts a line.
    const int width = std::max(m_window->minimumSizeHint().width(), m_window->width() * 3 / 5);
    const int height = std::min(layout->totalHeightForWidth(width), area.height() * 9 / 10);
    m_window->setMinimumSize(m_window->minimumSize().expandedTo(QSize(width, height)));
    if (m_window->height() < m_window->minimumHeight())
        m_window->resize(m_window->width(), m_window->minimumHeight());
}

QPoint WindowFrame::placedWithin(const QRect& frame, const QRect& area) {
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

void WindowFrame::settle() {
    if (!m_settling || !m_window || !m_window->isVisible())
        return;
    const QRect frame = m_window->frameGeometry();
    // Not framed yet (the window manager reparents it after it maps). A busy window manager may
    // frame it without moving or resizing it again, so look once more a little later.
    if (frame == m_window->geometry() && !m_window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        constexpr int kLooks = 20, kLookMs = 100;
        if (m_looks < kLooks && !m_lookPending) {
            ++m_looks;
            m_lookPending = true;
            QTimer::singleShot(kLookMs, m_window.data(), [this] {
                m_lookPending = false;
                settle();
            });
        }
        return;
    }
    m_settling = false;
    const QPoint to = placedWithin(frame, availableArea(m_window));
    if (to != frame.topLeft())
        m_window->move(m_window->pos() + (to - frame.topLeft()));
}

void WindowFrame::noteEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        settle();
        break;
    default:
        break;
    }
}

void WindowFrame::remember() const {
    if (!m_window || !m_prepared || !m_model || !m_model->keepsGeometry() ||
        m_window->objectName().isEmpty())
        return;
    // The frame's corner (where move() puts it) and the window's own size.
    const QRect g(m_window->pos(), m_window->size());
    UserDefaults::standard().setString(
        defaultsKey(m_window->objectName()),
        QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
}

bool WindowFrame::prepareWindow(QWidget* window, bool* placed) {
    WindowFrame* frame = nullptr;
    if (auto* dialog = qobject_cast<DialogWindow*>(window))
        frame = &dialog->frame();
    else if (auto* document = qobject_cast<DocumentWindow*>(window))
        frame = &document->frame();
    if (!frame)
        return false;
    const bool wasPrepared = frame->isPrepared();
    const bool p = frame->prepare();
    if (placed)
        *placed = wasPrepared || p;
    return true;
}

} // namespace sv

#include "platform/ui/WindowFrame.h"

#include "platform/UserDefaults.h"
#include "platform/WindowModel.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/DocumentWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace sv {

namespace {

QRect availableArea(const QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

WindowFrame::WindowFrame(QWidget* window, WindowModel* model) : m_window(window), m_model(model) {}

QSize WindowFrame::fitted(QSize wanted, QSize minimum, QSize available) {
    const QSize cap(available.width() * 9 / 10, available.height() * 9 / 10);
    return wanted.expandedTo(minimum).boundedTo(cap);
}

QString WindowFrame::defaultsKey(const QString& windowName) {
    return WindowModel::geometryKey(windowName);
}

QRect WindowFrame::keptGeometry() const {
    if (!m_model || !m_model->keepsGeometry() || m_window->objectName().isEmpty())
        return {};
    const QStringList parts =
        UserDefaults::standard().stringForKey(defaultsKey(m_window->objectName())).split(QLatin1Char(' '));
    if (parts.size() != 4)
        return {};
    bool ok[4];
    const QRect kept(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]),
                     parts[3].toInt(&ok[3]));
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || kept.isEmpty())
        return {};
    // A place on a screen that has gone is forgotten.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(kept.center()))
            return kept;
    return {};
}

bool WindowFrame::prepare() {
    if (m_prepared || !m_window)
        return false;
    m_prepared = true;
    m_settling = true;
    const QRect area = availableArea(m_window);
    const QSize minimum = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
    const QRect kept = keptGeometry();
    const QSize wanted = kept.isValid() ? kept.size() : (m_model ? m_model->initialSize() : m_window->sizeHint());
    m_window->resize(fitted(wanted, minimum, area.size()));
    if (!kept.isValid())
        return false;
    // Where it was left, moved as little as needed to lie wholly on that screen's free area (a
    // screen now smaller, a panel added).
    QRect onScreen = area;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(kept.center()))
            onScreen = screen->availableGeometry();
    const QSize size = m_window->size();
    const int x = std::clamp(kept.x(), onScreen.left(),
                             std::max(onScreen.left(), onScreen.right() + 1 - size.width()));
    const int y = std::clamp(kept.y(), onScreen.top(),
                             std::max(onScreen.top(), onScreen.bottom() + 1 - size.height()));
    m_window->move(x, y);
    return true;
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
    // Not framed yet (the window manager reparents it after it maps).
    if (frame == m_window->geometry() && !m_window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    m_settling = false;
    const QPoint to = placedWithin(frame, availableArea(m_window));
    if (to != frame.topLeft())
        m_window->move(m_window->pos() + (to - frame.topLeft()));
}

void WindowFrame::remember() const {
    if (!m_window || !m_prepared || !m_model || !m_model->keepsGeometry() ||
        m_window->objectName().isEmpty())
        return;
    // The frame's corner (where move() puts it) and the window's own size.
    const QRect g(m_window->pos(), m_window->size());
    UserDefaults::standard().setString(defaultsKey(m_window->objectName()),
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

#include "platform/ui/WindowFrame.h"

#include "platform/UserDefaults.h"
#include "platform/WindowModel.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/DocumentWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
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

QPoint WindowFrame::centredIn(const QRect& frame, const QRect& area) {
    QRect placed(QPoint(0, 0), frame.size());
    placed.moveCenter(area.center());
    const int x = std::clamp(placed.x(), area.left(), std::max(area.left(), area.right() + 1 - placed.width()));
    const int y = std::clamp(placed.y(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height()));
    return {x, y};
}

void WindowFrame::centreOnPointerScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's size where the window manager has told it, else the window's own.
    const QRect frame = window->frameGeometry().isValid() ? window->frameGeometry() : window->geometry();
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

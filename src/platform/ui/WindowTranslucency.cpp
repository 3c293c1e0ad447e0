#include "platform/ui/WindowTranslucency.h"

#include "platform/Log.h"
#include "platform/X11CompositorWatch.h"
#include "platform/X11ScreenGrab.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <functional>

namespace sv {

namespace {

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Tells the translucency when the window has its native window (and so its visual).
class ShownFilter : public QObject {
public:
    ShownFilter(QObject* parent, std::function<void()> shown)
        : QObject(parent)
        , m_shown(std::move(shown)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

WindowTranslucency::WindowTranslucency(QWidget* window)
    : QObject(window)
    , m_window(window) {
    window->setAttribute(Qt::WA_TranslucentBackground);
    if (onX11()) {
        if (X11CompositorWatch* watch = X11CompositorWatch::shared())
            connect(watch, &X11CompositorWatch::runningChanged, this, &WindowTranslucency::recheck);
        window->installEventFilter(new ShownFilter(this, [this] { recheck(); }));
    }
    recheck();
}

bool WindowTranslucency::translucent() const {
    return m_translucent;
}

void WindowTranslucency::recheck() {
    bool now = true;
    if (onX11()) {
        X11CompositorWatch* watch = X11CompositorWatch::shared();
        now = watch && watch->running();
        // A screen without a 32-bit visual gives the window none even with a compositor.
        if (now && m_window->testAttribute(Qt::WA_WState_Created) && m_window->internalWinId())
            now = watch->hasAlphaChannel(quint32(m_window->internalWinId()));
    }
    if (now == m_translucent)
        return;
    m_translucent = now;
    m_window->update();
    Q_EMIT changed(now);
}

void WindowTranslucency::takeScreenPicture() {
    if (!onX11())
        return;
    auto* x11app = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11app ? x11app->connection() : nullptr;
    QScreen* screen = QGuiApplication::screenAt(m_window->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!connection || !screen)
        return;
    // A screen's logical place on the desktop is its place in device pixels; only its size
    // scales.
    const QRect logical = screen->geometry();
    const double ratio = screen->devicePixelRatio();
    const QRect pixels(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
    Result<QImage> shot = x11::grab(connection, pixels);
    if (!shot) {
        SV_LOG_WARNING(QStringLiteral("The screen under an overlay cannot be taken: %1")
                           .arg(shot.error().message));
        return;
    }
    m_screen = shot->copy(); // the grab's pixels are the server's, in place
    m_screen.setDevicePixelRatio(ratio);
    m_screenOrigin = logical.topLeft();
}

void WindowTranslucency::drawScreenPicture(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, Qt::black);
    if (m_screen.isNull())
        return;
    const QPoint at = m_window->mapToGlobal(area.topLeft()) - m_screenOrigin;
    const double ratio = m_screen.devicePixelRatio();
    painter.drawImage(
        QRectF(area), m_screen,
        QRectF(at.x() * ratio, at.y() * ratio, area.width() * ratio, area.height() * ratio));
}

} // namespace sv

#include "platform/ui/OverlayInput.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace sv::overlayinput {

namespace {

constexpr int kIntervalMs = 50;
constexpr int kAttempts = 200;

void attempt(const QPointer<QWidget>& overlay, bool pointer, int left) {
    if (!overlay || !overlay->isVisible() ||
        overlay->windowFlags().testFlag(Qt::WindowTransparentForInput))
        return;
    // The widget's grabs route the keys inside the program; only the window's say whether the
    // X server granted them.
    overlay->grabKeyboard();
    if (pointer)
        overlay->grabMouse();
    QWindow* window = overlay->windowHandle();
    const bool held = window && window->setKeyboardGrabEnabled(true) &&
                      (!pointer || window->setMouseGrabEnabled(true));
    if (!held && left > 1)
        QTimer::singleShot(kIntervalMs, overlay,
                           [overlay, pointer, left] { attempt(overlay, pointer, left - 1); });
}

} // namespace

void takeInput(QWidget* overlay, bool pointer) {
    attempt(QPointer<QWidget>(overlay), pointer, kAttempts);
}

} // namespace sv::overlayinput

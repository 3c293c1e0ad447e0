#include "platform/ui/OverlayInput.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace sv::overlayinput {

namespace {

constexpr int kRetryMs = 50;
constexpr int kAttempts = 200;
// Once held, the grab is asked for again now and then while the overlay shows: the server drops
// it whenever the window stops being viewable for a moment.
constexpr int kHoldMs = 250;

void attempt(const QPointer<QWidget>& overlay, bool pointer, int left) {
    if (!overlay || !overlay->isVisible() ||
        overlay->windowFlags().testFlag(Qt::WindowTransparentForInput))
        return;
    // The widget's grabs route the keys inside the program (asked for once: each request lets go
    // first); only the window's say whether the X server granted them.
    if (QWidget::keyboardGrabber() != overlay)
        overlay->grabKeyboard();
    if (pointer && QWidget::mouseGrabber() != overlay)
        overlay->grabMouse();
    QWindow* window = overlay->windowHandle();
    const bool held = window && window->setKeyboardGrabEnabled(true) &&
                      (!pointer || window->setMouseGrabEnabled(true));
    if (held)
        QTimer::singleShot(kHoldMs, overlay,
                           [overlay, pointer] { attempt(overlay, pointer, kAttempts); });
    else if (left > 1)
        QTimer::singleShot(kRetryMs, overlay,
                           [overlay, pointer, left] { attempt(overlay, pointer, left - 1); });
}

} // namespace

void takeInput(QWidget* overlay, bool pointer) {
    attempt(QPointer<QWidget>(overlay), pointer, kAttempts);
}

} // namespace sv::overlayinput

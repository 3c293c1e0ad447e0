#pragma once

// The desktop portal's screenshot (org.freedesktop.portal.Screenshot on the session bus), where
// the compositor does not let programs read the screen themselves: one call with `interactive`,
// then the answer on the request object's Response signal. The result is the local file the
// portal wrote.

#include "platform/Error.h"

#include <QString>

namespace sv {

class ScreenshotPortal {
public:
    static constexpr int kCancelled = 1;
    // Blocks (with an event loop of its own) until the portal answers; an Error with code
    // kCancelled when the user cancelled, another when the portal is missing or fails.
    static Result<QString> capture(bool interactive, int timeoutMs = 120000);
    // Removes the portal's file once its pixels are in the capture: the capture moves it.
    static void removeHandedOverFile(const QString& path);
};

} // namespace sv

#pragma once

// A landing-page design drawn without a window (the picture svtool stores with a design).

#include "platform/Error.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace sv::landingpreview {

// Draws `html` on a hidden web view of `viewport` points and waits (up to `timeoutMs`) for the
// picture. Needs a QApplication and the web-preview module.
Result<QImage> renderPicture(const QString& html, QSize viewport, int timeoutMs = 60000);

} // namespace sv::landingpreview

#pragma once

// Windows drawn into pictures on Qt's offscreen platform get a screen with room for them: the
// platform's own screen is 800 × 600, below the least size of several windows, which would then
// be squeezed to fit it. Call before the application object is made, and keep what it returns
// while the application runs. It changes nothing when another platform, or the offscreen
// platform with options of its own, was asked for.

#include <QTemporaryFile>
#include <memory>

namespace sv {

std::unique_ptr<QTemporaryFile> useRoomyOffscreenScreen();

} // namespace sv

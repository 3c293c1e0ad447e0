#pragma once

// The held snap of one axis while an item is moved: what it is snapped to, the origin it was
// snapped to and how far the proposed origin may stray before the snap lets go.

#include "annotation/canvas/CanvasSnapLine.h"

#include <QString>
#include <optional>

namespace sv {

struct MoveSnapLatch {
    // "peer:" + the target's upper-case UUID, "guide:" + the guide's id, or "canvas:left",
    // "canvas:right", "canvas:top", "canvas:bottom".
    QString key;
    double snappedOrigin = 0;
    double release = 0; // 1.5 × the tolerance the snap was entered with
    std::optional<CanvasSnapLine> guide;
    friend bool operator==(const MoveSnapLatch&, const MoveSnapLatch&) = default;
};

} // namespace sv

#pragma once

// A guide line that items snap to: a coordinate on one axis, either the centre of the canvas or an
// edge of the original image.

#include <QString>

namespace sv {

struct CanvasSnapLine {
    enum class Axis { x, y };
    enum class Kind { center, originalEdge };
    QString id;
    Axis axis = Axis::x;
    double value = 0;
    Kind kind = Kind::center;
    friend bool operator==(const CanvasSnapLine&, const CanvasSnapLine&) = default;
};

} // namespace sv

#pragma once

// The colour of the annotation model: sRGB red, green, blue and alpha as doubles, nominally 0 to 1
// (a wide-gamut picker may hand over values outside). Compared exactly, component by component:
// unlike QColor, which also compares its colour spec, two model colours with the same components
// are always equal. Turned into a QColor only where something is painted.

#include <QColor>
#include <QString>
#include <optional>

namespace sv {

struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    friend bool operator==(const Rgba&, const Rgba&) = default;

    // Components clamped to 0…1 for painting.
    QColor toQColor() const;
    // The colour as sRGB components; extended-range colours keep their out-of-range values.
    // Nothing for an invalid QColor.
    static std::optional<Rgba> fromQColor(const QColor& color);
    // Whether the colour can be written in sRGB form (every component a number).
    bool hasSrgbForm() const;
};

// The named colours of the model and the backdrop solids, fixed once so that the model's red is
// the colour a stored "#FF0000" reads back as.
namespace colors {
inline constexpr Rgba clear{0, 0, 0, 0};
inline constexpr Rgba black{0, 0, 0, 1};
inline constexpr Rgba blue{0, 0, 1, 1};
inline constexpr Rgba brown{0.6, 0.4, 0.2, 1};
inline constexpr Rgba cyan{0, 1, 1, 1};
inline constexpr Rgba gray{0.5, 0.5, 0.5, 1};
inline constexpr Rgba green{0, 1, 0, 1};
inline constexpr Rgba indigo{0.29411764705882354, 0, 0.5098039215686274, 1};
inline constexpr Rgba mint{0, 0.7803921568627451, 0.7450980392156863, 1};
inline constexpr Rgba orange{1, 0.5019607843137255, 0, 1};
inline constexpr Rgba pink{1, 0.7529411764705882, 0.796078431372549, 1};
inline constexpr Rgba purple{0.5019607843137255, 0, 0.5019607843137255, 1};
inline constexpr Rgba red{1, 0, 0, 1};
inline constexpr Rgba teal{0, 0.5019607843137255, 0.5019607843137255, 1};
inline constexpr Rgba white{1, 1, 1, 1};
inline constexpr Rgba yellow{1, 1, 0, 1};
} // namespace colors

} // namespace sv

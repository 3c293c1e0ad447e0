#pragma once

// The backdrops behind an annotated picture: the colour data of every preset (five-colour
// palettes of the gradient presets, their fallback gradients, the solid colours), the two swatch
// lists, and the painting of one backdrop into a rectangle: the smooth mesh of a preset, a solid
// or the user's colour, the user's wallpaper or the desktop picture, each a grey fill when its
// picture cannot be had. Main thread only.

#include "annotation/canvas/GradientType.h"
#include "annotation/canvas/Rgba.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>

namespace sv {

class UserDefaults;

struct AuroraRGB {
    double r = 0, g = 0, b = 0;
    constexpr AuroraRGB mixed(const AuroraRGB& other, double t = 0.5) const {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
    }
    constexpr Rgba sRGBColor() const { return {r, g, b, 1}; }
    friend constexpr bool operator==(const AuroraRGB&, const AuroraRGB&) = default;
};

struct AuroraPalette {
    AuroraRGB topLeading, topTrailing, bottomLeading, bottomTrailing, center;
};

// The palette of a gradient preset (the first 36 cases); none for every other case.
std::optional<AuroraPalette> auroraPalette(GradientType type);
bool isGradientPreset(GradientType type);
bool isSolidColor(GradientType type);

// The nine mesh vertices in the unit square (y downwards), row by row from the top, and their
// colours for a palette in the same order (edges mixed half-way, the centre its own colour).
const std::array<std::pair<float, float>, 9>& meshPoints();
std::array<Rgba, 9> meshColors(const AuroraPalette& palette);

// The colour of a solid case; none for the other cases.
std::optional<Rgba> solidColor(GradientType type);

// A fallback gradient: linear between two unit-square points, or angular around the centre
// (0° to 360°, the last stop repeating the first); stops evenly spaced.
struct ClassicGradientRecipe {
    enum class Kind { linear, angular };
    Kind kind = Kind::linear;
    QPointF start, end; // linear only, unit square
    QList<Rgba> stops;
};
std::optional<ClassicGradientRecipe> classicGradientRecipe(GradientType type);

// The swatch lists of the inspector, in their order.
std::span<const GradientType> gradientTypePresetList();
std::span<const GradientType> gradientTypeSolidList();

// The picture at `path` brought down (or up) to fit width × height points at `scale` pixels per
// point, aspect kept, its stored orientation applied; the image's device pixel ratio is `scale`.
// None for an unreadable file, a side above 16384 pixels, or a target that is zero or not finite.
std::optional<QImage> downsampledImageAtURL(const QString& path, double width, double height,
                                            double scale);

// The smooth 3 × 3 mesh of a palette over its centre colour, with the faint white-to-black
// overlay, as an image of that size.
QImage auroraBackdropImage(const AuroraPalette& palette, QSize size);
// A preset's fallback gradient painted into `rect`.
void classicGradientBackdrop(QPainter& painter, const QRectF& rect, GradientType type);

// What the user-defined and desktop backdrops read.
struct BackdropEnvironment {
    QString customColorHex;      // the stored custom backdrop colour
    QString customWallpaperPath; // the stored path of the user's wallpaper copy
    // The desktop picture's path; empty when there is none.
    std::function<QString()> desktopPicturePath;
    double scale = 1; // the main screen's backing scale

    // From the stored settings, the desktop picture from GNOME's settings (the dark picture
    // while `dark`).
    static BackdropEnvironment fromSettings(UserDefaults& defaults, bool dark);
};

// The desktop picture's path from GNOME's "org.gnome.desktop.background" (picture-uri, or
// picture-uri-dark while dark), read with `gsettings get`; file URIs only, empty otherwise.
QString gnomeDesktopPicturePath(bool dark);

// The backdrop of `type` filling `rect`.
void paintBackdrop(QPainter& painter, const QRectF& rect, GradientType type,
                   const BackdropEnvironment& environment);

} // namespace sv

#pragma once

// Framed ("pretty") screenshots: the image with rounded corners and a drop shadow on a padded
// background (a gradient picture, the desktop wallpaper, a custom image or a plain colour). The
// settings page renders its sample through prettifyImage(). Sizes are in points: an image's
// point size is its pixel size divided by its device pixel ratio; the framed result has one
// pixel per point. Nothing here keeps state: any thread.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>

namespace sv {

class UserDefaults;

struct PrettySettings {
    qint64 padding = 125;  // `prettifyImage_padding`, points on every side
    qint64 radius = 8;     // `prettifyImage_radius`
    qint64 shadow = 8;     // `prettifyImage_shadow`; 0 or less: no shadow
    qint64 background = 0; // `pretty_background`: 0 gradient, 1 wallpaper, 2 custom, 3 colour
    QString customPath;    // `pretty_background_custom`
    QString colorText;     // `pretty_background_color`
    static PrettySettings fromDefaults(const UserDefaults& defaults);
};

namespace pretty {

inline constexpr int firstGradient = 10;
inline constexpr int gradientCount = 65; // "gradient-10" … "gradient-74"
inline constexpr int fixedGradient = 25;

struct Environment {
    double screenScale = 1; // the main screen's backing scale
    // The desktop picture's file; empty when there is none. Default: desktopWallpaperPath().
    std::function<QString()> wallpaperPath{};
    // A number from 0 to 64 for the random gradient. Default: a uniform draw.
    std::function<int()> randomGradient{};
};

// prettifyImage:shadow:fixedGradient:forCanvasSize:
QImage prettifyImage(const QImage& image, bool shadow, bool fixedGradient, QSizeF canvasSize,
                     const PrettySettings& settings, const Environment& environment = {});
// resizeImage:toSize:isWallpaper: — a background picture of exactly `size`, drawn from the
// bottom-left corner, passed once through JPEG at quality 0.5.
QImage resizeImage(const QImage& image, QSize size, bool isWallpaper, double screenScale = 1);
// downsampleWithImage:toPointSize:andScale: — longest side at most max(w, h) × scale pixels,
// never enlarged; one point per pixel.
QImage downsampleWithImage(const QImage& image, QSizeF pointSize, double scale);
// The picture "gradient-N" (N from 10 to 74) drawn at `size`; null for another N.
QImage gradientPicture(int number, QSize size);
// Our own blur of an image's alpha: three box blurs approximating a Gaussian of blur radius
// `radius` (sigma radius / 2), drawn in `color` at its alpha.
QImage shadowOf(const QImage& image, double radius, const QColor& color);

// The settings page's sample: a small drawn window standing for a screenshot.
QImage sampleScreenshot();
// The settings page's preview: the sample framed with the stored settings, shadow on and the
// fixed gradient, downsampled to the preview's size; rendered on the default-priority global
// queue, `done` called on the main thread.
void renderSettingsPreview(QSizeF previewSize, double screenScale,
                           std::function<void(const QImage&)> done);

// The desktop picture: GNOME's background (its dark picture under a dark colour scheme), else
// the picture of KDE's desktop; "" when neither names an existing file.
QString desktopWallpaperPath();
// file:// URIs and plain paths as the desktop settings hold them, quotes removed.
QString pathFromDesktopSetting(const QString& value);

} // namespace pretty
} // namespace sv

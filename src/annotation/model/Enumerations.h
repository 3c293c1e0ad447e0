#pragma once

// The choice enumerations of the annotation model and their raw values (see RawValues.h).

#include "annotation/model/RawValues.h"

#include <QList>
#include <QString>
#include <optional>

namespace sv {

// The editor's tools, which are also the kinds of items. The positions matter: tools are selected
// by sets of positions elsewhere. The raw value is the tool's display name.
enum class Tool {
    pointer,
    crop,
    blur,
    pixelate,
    text,
    enumeration,
    stamp,
    rectangle,
    circle,
    arrow,
    pen,
    marker,
    highlight,
    magnify,
    image,
    background,
};
template <> struct RawValues<Tool> {
    static constexpr std::array<std::string_view, 16> names{
        "Pointer", "Crop",  "Blur", "Pixelate", "Text",      "Enumeration", "Stamp", "Rectangle",
        "Circle",  "Arrow", "Pen",  "Marker",   "Highlight", "Magnify",     "Image", "Background"};
};

// Zoom presets of the editor.
enum class ZoomOption { fit, quarter, half, threeQuarter, one, custom };
template <> struct RawValues<ZoomOption> {
    static constexpr std::array<std::string_view, 6> names{"Fit to canvas", "25%",  "50%",
                                                           "75%",           "100%", "Custom"};
};
// The scale of a fixed preset; nothing for `fit` (computed by the editor) and `custom`.
std::optional<double> zoomScale(ZoomOption option);

// Constraint mode of the crop panel.
enum class CropLockMode { free, aspect, size };
template <> struct RawValues<CropLockMode> {
    static constexpr std::array<std::string_view, 3> names{"free", "aspect", "size"};
};
QString cropLockModeTitle(CropLockMode mode); // "Free", "Aspect", "Size"

// Clip of image items and shape of highlights.
enum class ImageClipShape { rectangle, circle };
template <> struct RawValues<ImageClipShape> {
    static constexpr std::array<std::string_view, 2> names{"rectangle", "circle"};
};

enum class TextVerticalAlignment { top, center, bottom };
template <> struct RawValues<TextVerticalAlignment> {
    static constexpr std::array<std::string_view, 3> names{"top", "center", "bottom"};
};

// End marks of arrows; `none` is a real case (no head), not the absence of a value.
enum class ArrowheadStyle { none, open, filled };
template <> struct RawValues<ArrowheadStyle> {
    static constexpr std::array<std::string_view, 3> names{"none", "open", "filled"};
};

// Horizontal text alignment; the raw values are the stored strings.
enum class TextAlignment { leading, center, trailing };
template <> struct RawValues<TextAlignment> {
    static constexpr std::array<std::string_view, 3> names{"leading", "center", "trailing"};
};

// An aspect-ratio choice of the crop panel. `ratio` is width ÷ height; the "Original" preset has
// none (the image's own ratio applies). Equal when all three fields are; an absent ratio differs
// from every present one.
struct CropAspectPreset {
    QString id;
    QString label;
    std::optional<double> ratio;

    friend bool operator==(const CropAspectPreset&, const CropAspectPreset&) = default;

    static const QList<CropAspectPreset>& presets();
    // The preset's ratio, with the image's width ÷ height for the one without a fixed ratio
    // (nothing when the height is not above 0).
    std::optional<double> ratioForImage(double width, double height) const;
};

} // namespace sv

#pragma once

// What a shape item draws for its tool: outlines with their white border, shadow and selection
// glow, fills, the rectangle's cross, blur and pixelate effects, magnifiers, numbered markers,
// image items with their placeholder and stamps, and where the handles sit. Canvas points.

#include "annotation/items/EffectViews.h"
#include "annotation/items/ItemDrawContext.h"
#include "annotation/model/ShapeAnnotation.h"

#include <QPainter>
#include <optional>

namespace sv {

// The effect views one item keeps between paints.
struct ShapeEffectViews {
    ShapeEffectViews() : pixelate([this] { updated(); }) {}
    ShapeEffectViews(const ShapeEffectViews&) = delete;
    ShapeEffectViews& operator=(const ShapeEffectViews&) = delete;
    void updated() const {
        if (onUpdate)
            onUpdate();
    }
    std::function<void()> onUpdate;
    RealtimePixelateView realtimePixelate;
    RealtimeMagnifyView realtimeMagnify;
    PixelateView pixelate;
    std::optional<MagnifyView> magnify; // made afresh for each magnification
    double magnifyIdentity = -1;
};

struct ShapeItemDrawing {
    enum class Handles { none, corners, size };

    // The item read as its rectangle: the smaller corner and the absolute size.
    static QRectF normalizedRect(const ShapeAnnotation& item);
    // The handles of the item's drawing (effects only when their source picture is there).
    static Handles handles(const ShapeAnnotation& item, const ItemDrawContext& context);
    // The font size of a numbered marker of that frame: max(0.55 × the smaller side, 10).
    static double markerFontSize(QSizeF frame);
    // Decodes image-item data with a bounded reader: none for undecodable data or a side above
    // 16384 pixels.
    static std::optional<QImage> decodeImage(const QByteArray& data);

    // Draws the item (not arrows: their own view draws them), handles included when the context
    // asks for them. Without effect views the effects render synchronously.
    static void draw(QPainter& painter, const ShapeAnnotation& item, const ItemDrawContext& context,
                     ShapeEffectViews* effects = nullptr);
};

} // namespace sv

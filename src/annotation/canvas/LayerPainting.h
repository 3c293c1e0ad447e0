#pragma once

// Drawing in a group of its own: what `draw` paints goes into an offscreen layer first and is
// composed onto the painter as one picture, so compositions such as a cut-out in
// destination-out mode act on the group only. With a shadow the layer's silhouette is tinted,
// blurred and drawn offset beneath it.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace sv {

struct LayerShadow {
    QColor color;
    double radius = 0; // blur radius, in the painter's units
    QPointF offset;
};

// `bounds` (in the painter's current coordinates) holds everything `draw` paints; the layer is
// that area in device pixels, cut to the device.
void paintLayer(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw,
                const std::optional<LayerShadow>& shadow = std::nullopt);

// A blur of about a Gaussian of standard deviation radius ÷ 2 (three box passes), in place.
void blurImage(QImage& image, double radius);

} // namespace sv

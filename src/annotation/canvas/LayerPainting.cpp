#include "annotation/canvas/LayerPainting.h"

#include <QImage>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <vector>

namespace sv {

namespace {

// One box pass of half-width r along rows (horizontal) or columns, on premultiplied pixels.
void boxPass(QImage& image, int r, bool horizontal) {
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    std::vector<quint32> line(static_cast<size_t>(length));
    const int window = 2 * r + 1;
    // One detach, then plain pointer steps (scanLine() checks for a detach on every call).
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(bits + l * stride)[i]
                              : reinterpret_cast<QRgb*>(bits + i * stride)[l];
        };
        for (int i = 0; i < length; ++i)
            line[static_cast<size_t>(i)] = at(i);
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const quint32 p = line[static_cast<size_t>(i)];
            sum[0] += sign * static_cast<int>(qAlpha(p));
            sum[1] += sign * static_cast<int>(qRed(p));
            sum[2] += sign * static_cast<int>(qGreen(p));
            sum[3] += sign * static_cast<int>(qBlue(p));
        };
        for (int i = -r; i < r; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + r, 1);
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - r, -1);
        }
    }
}

} // namespace

void blurImage(QImage& image, double radius) {
    const double sigma = radius / 2;
    if (!(sigma > 0.25) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int half =
        std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, half, true);
        boxPass(image, half, false);
    }
}

void paintLayer(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw,
                const std::optional<LayerShadow>& shadow) {
    const QTransform device = painter.deviceTransform();
    const double unit = std::sqrt(std::abs(device.determinant()));
    const double spread =
        shadow ? (shadow->radius * 2 + std::hypot(shadow->offset.x(), shadow->offset.y())) : 0;
    const QPaintDevice* target = painter.device();
    // The device's own area in device pixels: a child widget's painter maps into its window's
    // backing store, offset by where the widget lies.
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.deviceTransform();
    painter.restore();
    const QRect deviceRect =
        target ? base.mapRect(QRectF(0, 0, target->width(), target->height())).toAlignedRect()
               : QRect();
    QRect area = device.mapRect(bounds.adjusted(-spread, -spread, spread, spread))
                     .toAlignedRect()
                     .intersected(deviceRect);
    // Only what can reach the clip is drawn: the clip grown by the shadow's spread (a blur of the
    // layer reaches less far than that).
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        area = area.intersected(
            device.mapRect(clip.adjusted(-spread, -spread, spread, spread)).toAlignedRect());
    }
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(painter.renderHints());
        p.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()));
        draw(p);
    }
    painter.save();
    painter.resetTransform();
    // Device pixels, whatever the painter's own scale and wherever the widget lies in its window
    // (a child widget's painter maps to the window's backing store).
    painter.setTransform(base.inverted());
    if (shadow && shadow->color.alpha() > 0) {
        QImage silhouette = layer;
        {
            QPainter p(&silhouette);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(silhouette.rect(), shadow->color);
        }
        blurImage(silhouette, shadow->radius * unit);
        const QPointF offset = device.map(shadow->offset) - device.map(QPointF(0, 0));
        painter.drawImage(QPointF(area.topLeft()) + offset, silhouette);
    }
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

} // namespace sv

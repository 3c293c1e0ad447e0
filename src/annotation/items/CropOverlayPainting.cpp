// The drawing of the crop overlay, bottom to top: the dimming with the crop rectangle cut out, the
// frame with its gradient border, and the handles (edge bars under corner marks).
#include "annotation/canvas/LayerPainting.h"
#include "annotation/items/CropOverlayView.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>

namespace sv {

namespace {

QColor white(double alpha) {
    QColor c(Qt::white);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QColor black(double alpha) {
    QColor c(Qt::black);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    const double rad = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
    path.addRoundedRect(r, rad, rad);
    return path;
}

} // namespace

void CropOverlayView::paint(QPainter& painter, QSizeF canvas) const {
    const QRectF crop = m_cropRect.get();
    const CropHandleLayout layout = handleLayout();
    const QRectF whole(QPointF(0, 0), canvas);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // 1. Dimming, the crop rectangle punched out of it.
    paintLayer(painter, whole, [&](QPainter& p) {
        p.fillRect(whole, black(0.48));
        const QSizeF hole(std::max(crop.width() - 1, 0.0), std::max(crop.height() - 1, 0.0));
        QRectF cut(QPointF(0, 0), hole);
        cut.moveCenter(crop.center());
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.fillPath(roundedRect(cut, cropCornerRadius + 1), Qt::white);
    });

    // 2. The frame, with its shadow.
    const double grow = layout.thickness + 2;
    paintLayer(
        painter, crop.adjusted(-grow, -grow, grow, grow),
        [&](QPainter& p) {
            p.fillPath(roundedRect(crop, cropCornerRadius), white(0.07));
            const double bw = layout.borderWidth;
            const QRectF inset = crop.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
            QLinearGradient gradient(inset.topLeft(), inset.bottomRight());
            gradient.setColorAt(0, white(0.95));
            gradient.setColorAt(1, white(0.75));
            QPen pen(QBrush(gradient), bw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.strokePath(roundedRect(inset, cropCornerRadius - bw / 2), pen);
        },
        LayerShadow{black(0.45), 5, QPointF(0, 2)});

    // 3. Handles: edge bars, then corner marks, each with its shadow.
    const LayerShadow handleShadow{black(0.35), 3, QPointF(0, 1)};
    for (const CropHandleLayout::Edge& edge : layout.edges) {
        paintLayer(
            painter, edge.bar.adjusted(-1, -1, 1, 1),
            [&](QPainter& p) {
                const double r = std::min(edge.bar.width(), edge.bar.height()) / 2;
                p.fillPath(roundedRect(edge.bar, r), Qt::white);
            },
            handleShadow);
    }
    for (const CropHandleLayout::Corner& corner : layout.corners) {
        const QPainterPath mark = cornerMarkPath(corner.mark[0], corner.mark[1], corner.mark[2]);
        const double t = layout.thickness;
        paintLayer(
            painter, mark.boundingRect().adjusted(-t, -t, t, t),
            [&](QPainter& p) {
                QPen pen(Qt::white, t, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
                pen.setMiterLimit(10);
                p.strokePath(mark, pen);
            },
            handleShadow);
    }
    painter.restore();
}

} // namespace sv

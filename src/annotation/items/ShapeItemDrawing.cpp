#include "annotation/items/ShapeItemDrawing.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/items/ItemPainting.h"
#include "annotation/items/ItemTexts.h"
#include "platform/SymbolImages.h"
#include "platform/SymbolNames.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace sv {

namespace {

using M = AnnotationCanvasMetrics;

constexpr int kMaxImageSide = 16384;

QPainterPath rectPath(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    return p;
}
QPainterPath ellipsePath(const QRectF& r) {
    QPainterPath p;
    p.addEllipse(r);
    return p;
}
QRectF centredSquare(const QRectF& r) {
    const double side = std::min(r.width(), r.height());
    return QRectF(r.center() - QPointF(side, side) / 2, QSizeF(side, side));
}

// The white border under the coloured stroke (it carries the shadow), then the stroke with the
// shadow r′ and the glow.
void strokeOutline(QPainter& painter, const QPainterPath& path, const ShapeAnnotation& item,
                   const ItemDrawContext& c, bool glow = true) {
    const double line = 2 * item.lineWidth * c.s;
    const QRectF bounds = path.boundingRect().adjusted(-2 * line, -2 * line, 2 * line, 2 * line);
    if (item.hasBorder)
        paintWithShadows(painter, bounds, item.shadow, 0,
                         [&](QPainter& p) { p.strokePath(path, roundPen(Qt::white, 2 * line)); });
    const double shadow = item.hasBorder && item.shadow > 0 ? 0 : item.shadow;
    paintWithShadows(painter, bounds, shadow, glow ? glowRadius(c) : 0, [&](QPainter& p) {
        p.strokePath(path, roundPen(item.borderColor.toQColor(), line));
    });
}

void drawCross(QPainter& painter, const QRectF& r, const ShapeAnnotation& item,
               const ItemDrawContext& c) {
    QPainterPath cross;
    cross.moveTo(r.topLeft());
    cross.lineTo(r.bottomRight());
    cross.moveTo(r.bottomLeft());
    cross.lineTo(r.topRight());
    strokeOutline(painter, cross, item, c, false);
}

QColor secondaryColor() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::PlaceholderText);
}

// How many device pixels one canvas point covers under the painter.
double devicePixelsPerPoint(const QPainter& painter) {
    const QTransform t = painter.combinedTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::max(std::hypot(t.m11(), t.m12()), 1e-3) * ratio;
}

// A shipped symbol fitted into r keeping its aspect ratio, tinted; false when the name has none.
bool drawSymbol(QPainter& painter, const QString& name, const QRectF& r, const QColor& color) {
    const QRectF square = centredSquare(r);
    if (square.isEmpty() || !symbolimages::has(name))
        return false;
    const double side = square.width() * devicePixelsPerPoint(painter);
    if (!std::isfinite(side))
        return false;
    const QImage image =
        symbolimages::render(name, std::max(1, static_cast<int>(std::ceil(side))), color);
    if (image.isNull())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(square, image);
    painter.restore();
    return true;
}

// The photo symbol; a frame with a sun and a hill where the icon is missing.
void drawPhotoGlyph(QPainter& painter, const QRectF& r, const QColor& color) {
    if (drawSymbol(painter, symbols::photo, QRectF(r.topLeft(), QSizeF(r.width(), r.width())),
                   color))
        return;
    painter.save();
    painter.setPen(squarePen(color, std::max(r.width() / 12, 1.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, r.width() / 8, r.width() / 8);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(r.left() + 0.3 * r.width(), r.top() + 0.3 * r.height()),
                        r.width() / 10, r.width() / 10);
    QPainterPath hill;
    hill.moveTo(r.left() + 0.1 * r.width(), r.bottom() - 0.1 * r.height());
    hill.lineTo(r.left() + 0.45 * r.width(), r.top() + 0.5 * r.height());
    hill.lineTo(r.left() + 0.9 * r.width(), r.bottom() - 0.1 * r.height());
    hill.closeSubpath();
    painter.drawPath(hill);
    painter.restore();
}

void drawImageItem(QPainter& painter, const QRectF& r, const ShapeAnnotation& item,
                   const ItemDrawContext& c) {
    const bool circle = item.imageClipShape == ImageClipShape::circle;
    const QRectF shapeRect = circle ? centredSquare(r) : r;
    const auto shapeInset = [&](double inset) {
        const QRectF in = shapeRect.adjusted(inset, inset, -inset, -inset);
        return circle ? ellipsePath(in) : rectPath(in);
    };
    const std::optional<QImage> picture =
        item.embeddedImageData ? ShapeItemDrawing::decodeImage(*item.embeddedImageData)
                               : std::nullopt;
    if (picture) {
        const QSizeF natural = picture->size();
        QSizeF drawn =
            natural.scaled(r.size(), circle ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        const QRectF target(r.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn);
        paintWithShadows(painter, r.adjusted(-1, -1, 1, 1), item.shadow, 0, [&](QPainter& p) {
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (circle)
                p.setClipPath(ellipsePath(shapeRect), Qt::IntersectClip);
            else
                p.setClipRect(r, Qt::IntersectClip);
            p.setOpacity(std::clamp(item.opacity, 0.0, 1.0));
            p.drawImage(target, *picture);
            p.restore();
        });
    } else {
        const QColor secondary = secondaryColor();
        QPen dashed = squarePen(secondary, 1);
        dashed.setDashPattern({4, 3});
        painter.strokePath(shapeInset(0.5), dashed);
        QFont font = QGuiApplication::font();
        font.setPixelSize(11);
        const QFontMetricsF metrics(font);
        const double glyph = 17, spacing = 4;
        const double total = glyph + spacing + metrics.height();
        const QPointF top(r.center().x(), r.center().y() - total / 2);
        drawPhotoGlyph(painter, QRectF(top.x() - glyph / 2, top.y(), glyph, glyph * 0.8),
                       secondary);
        painter.save();
        painter.setFont(font);
        painter.setPen(secondary);
        painter.drawText(QRectF(r.left(), top.y() + glyph + spacing, r.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, itemtexts::noImage());
        painter.restore();
    }
    const double line = 2 * item.lineWidth * c.s;
    if (item.hasBorder)
        paintWithShadows(
            painter, r.adjusted(-line, -line, line, line), item.shadow, 0,
            [&](QPainter& p) { p.strokePath(shapeInset(line), squarePen(Qt::white, 2 * line)); });
    if (c.selected)
        painter.strokePath(shapeInset(2 * c.s), squarePen(accentColor(), 4 * c.s));
}

// A symbol the stamp table does not hold: a ring with a dot, in the stamp's colour.
void drawFallbackSymbol(QPainter& painter, const QRectF& r, const QColor& color) {
    const QRectF square = centredSquare(r);
    const double w = std::max(square.width() / 10, 1.0);
    painter.setPen(squarePen(color, w));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(square.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(square.center(), square.width() / 6, square.width() / 6);
}

void drawMarker(QPainter& painter, const QRectF& r, const ShapeAnnotation& item,
                const ItemDrawContext& c) {
    const QRectF disc = centredSquare(r);
    paintWithShadows(painter, disc.adjusted(-1, -1, 1, 1), item.shadow, glowRadius(c),
                     [&](QPainter& p) {
                         p.setPen(Qt::NoPen);
                         p.setBrush(item.fillColor.toQColor());
                         p.drawEllipse(disc);
                     });
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(ShapeItemDrawing::markerFontSize(r.size())))));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(r, Qt::AlignCenter, QString::number(item.enumerationNumber));
    painter.restore();
}

void drawEffect(QPainter& painter, const QRectF& r, const ShapeAnnotation& item,
                const ItemDrawContext& c, ShapeEffectViews* views) {
    const PixelateInputs in{c.source, r, item.pixelation + 5, c.sourceSize,
                            item.shape == Tool::blur};
    if (!views) {
        RealtimePixelateView once;
        once.paint(painter, in);
    } else if (c.realtime) {
        views->realtimePixelate.paint(painter, in);
    } else {
        views->pixelate.setInputs(in);
        views->pixelate.paint(painter);
    }
    const double w = 4 * c.s;
    painter.strokePath(rectPath(r.adjusted(w / 2, w / 2, -w / 2, -w / 2)),
                       squarePen(c.selected ? accentColor() : QColor(Qt::transparent), w));
}

void drawMagnifier(QPainter& painter, const QRectF& r, const ShapeAnnotation& item,
                   const ItemDrawContext& c, ShapeEffectViews* views) {
    const MagnifyInputs in{c.source, r, item.magnification, c.sourceSize, item.loupeSource};
    painter.save();
    painter.setClipPath(ellipsePath(r), Qt::IntersectClip);
    if (!views) {
        RealtimeMagnifyView once;
        once.paint(painter, in);
    } else if (c.realtime) {
        views->realtimeMagnify.paint(painter, in);
    } else {
        if (!views->magnify || views->magnifyIdentity != item.magnification) {
            views->magnify.emplace([views] { views->updated(); });
            views->magnifyIdentity = item.magnification;
        }
        views->magnify->setInputs(in);
        views->magnify->paint(painter);
    }
    painter.restore();
    strokeOutline(painter, ellipsePath(r), item, c);
}

void drawHandles(QPainter& painter, const QRectF& r, ShapeItemDrawing::Handles handles) {
    const double d = M::scaledHandleDiameter();
    if (handles == ShapeItemDrawing::Handles::corners)
        for (QPointF at : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            ResizeHandleGlyph::paint(painter, at, d);
    else if (handles == ShapeItemDrawing::Handles::size)
        ResizeHandleGlyph::paint(painter, r.bottomRight(), d);
}

} // namespace

QRectF ShapeItemDrawing::normalizedRect(const ShapeAnnotation& item) {
    return QRectF(item.origin, item.size).normalized();
}

double ShapeItemDrawing::markerFontSize(QSizeF frame) {
    return std::max(0.55 * std::min(frame.width(), frame.height()), 10.0);
}

std::optional<QImage> ShapeItemDrawing::decodeImage(const QByteArray& data) {
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        return std::nullopt;
    reader.setAllocationLimit(
        std::max(256, static_cast<int>(4LL * size.width() * size.height() / (1 << 20) + 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

ShapeItemDrawing::Handles ShapeItemDrawing::handles(const ShapeAnnotation& item,
                                                    const ItemDrawContext& c) {
    const bool source = !c.source.isNull() && !c.sourceSize.isEmpty();
    switch (item.shape) {
    case Tool::blur:
    case Tool::pixelate:
        return source ? Handles::corners : Handles::none;
    case Tool::magnify:
        return source ? Handles::size : Handles::none;
    case Tool::image:
    case Tool::highlight:
    case Tool::rectangle:
    case Tool::circle:
        return Handles::corners;
    case Tool::stamp:
        return Handles::size;
    default:
        break;
    }
    return Handles::none;
}

void ShapeItemDrawing::draw(QPainter& painter, const ShapeAnnotation& item,
                            const ItemDrawContext& c, ShapeEffectViews* effects) {
    const QRectF r = normalizedRect(item);
    const bool source = !c.source.isNull() && !c.sourceSize.isEmpty();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (item.shape) {
    case Tool::blur:
    case Tool::pixelate:
        if (source)
            drawEffect(painter, r, item, c, effects);
        break;
    case Tool::magnify:
        if (source)
            drawMagnifier(painter, r, item, c, effects);
        break;
    case Tool::enumeration:
        drawMarker(painter, r, item, c);
        break;
    case Tool::image:
        drawImageItem(painter, r, item, c);
        break;
    case Tool::highlight:
        strokeOutline(painter,
                      item.highlightShape == ImageClipShape::circle ? ellipsePath(r) : rectPath(r),
                      item, c);
        break;
    case Tool::rectangle:
        if (item.fillEnabled)
            painter.fillRect(r, item.fillColor.toQColor());
        if (item.showsRectangleCross)
            drawCross(painter, r, item, c);
        strokeOutline(painter, rectPath(r), item, c);
        break;
    case Tool::circle:
        if (item.fillEnabled)
            painter.fillPath(ellipsePath(r), item.fillColor.toQColor());
        strokeOutline(painter, ellipsePath(r), item, c);
        break;
    case Tool::stamp:
        paintWithShadows(painter, r.adjusted(-1, -1, 1, 1), item.shadow, glowRadius(c),
                         [&](QPainter& p) {
                             if (!drawSymbol(p, item.stamp, r, item.borderColor.toQColor()))
                                 drawFallbackSymbol(p, r, item.borderColor.toQColor());
                         });
        break;
    default:
        break;
    }
    painter.restore();
    if (c.handles)
        drawHandles(painter, r, handles(item, c));
}

} // namespace sv

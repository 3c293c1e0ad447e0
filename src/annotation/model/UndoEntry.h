#pragma once

// The values of the editor's undo history: a snapshot of everything on the canvas that a
// canvas-wide action can change, and one history step, either such a snapshot or the earlier
// value of a single item.
//
// The image is held as the editor's own QImage: images are immutable once handed to the editor and
// implicitly shared, so a snapshot costs a reference, not a copy of the pixels.

#include "annotation/model/ShapeAnnotation.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

namespace sv {

struct AnnotationCanvasSnapshot {
    QList<ShapeAnnotation> annotations;
    std::optional<QImage> image; // none when the editor had no image
    QSizeF originalImageSize;
    QRectF cropRect;
    std::optional<QString> selectedBackgroundRaw;
    double backgroundPadding = 0;
    double backgroundCornerRadius = 0;
    double backgroundInnerCornerRadius = 0;
    QString customBackgroundColorHex; // empty when the colour had no sRGB form
    std::optional<QUuid> selectedAnnotationID;
    // The sum of the crop origins applied since the input image, so that going back to the input
    // image can move the items back to where they were on it.
    QPointF cropOffset;

    friend bool operator==(const AnnotationCanvasSnapshot& a, const AnnotationCanvasSnapshot& b);
};

struct AnnotationUndoEntry {
    // canvas: the whole canvas before a canvas-wide change; replaceAnnotation: one item before a
    // change to that item, found again by its id.
    std::variant<AnnotationCanvasSnapshot, ShapeAnnotation> value;

    static AnnotationUndoEntry canvas(AnnotationCanvasSnapshot s) { return {std::move(s)}; }
    static AnnotationUndoEntry replaceAnnotation(ShapeAnnotation a) { return {std::move(a)}; }

    bool isCanvas() const { return value.index() == 0; }
    const AnnotationCanvasSnapshot& snapshot() const { return std::get<0>(value); }
    const ShapeAnnotation& annotation() const { return std::get<1>(value); }

    friend bool operator==(const AnnotationUndoEntry&, const AnnotationUndoEntry&) = default;
};

} // namespace sv

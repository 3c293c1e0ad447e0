#pragma once

// One item of the annotation canvas. Every item, whatever the tool that made it, is one value of
// this record; `shape` names the tool and so the view that draws it. Positions and sizes are canvas
// points (origin at the image's top-left corner, y downwards). A plain value: copies are
// independent.
//
// Built memberwise with designated initialisers, fields in this order; `id` defaults to a fresh
// UUID and every other field to the initial value a new item gets.

#include "annotation/canvas/Rgba.h"
#include "annotation/model/Enumerations.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace sv {

struct ShapeAnnotation {
    QUuid id = QUuid::createUuid();
    Tool shape = Tool::rectangle;
    QPointF origin{};
    QSizeF size{};
    double lineWidth = 2;
    Rgba borderColor = colors::red;
    bool fillEnabled = false;
    Rgba fillColor = colors::clear;
    double pixelation = 5;
    double magnification = 1.5;
    std::optional<QPointF> loupeSource{};
    QString textContent = QStringLiteral("Text");
    Rgba textColor = colors::red; // carried and compared; text is drawn in borderColor
    double textSize = 16;
    QString fontFamily{}; // empty: the system font
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    TextAlignment textAlignment = TextAlignment::leading;
    TextVerticalAlignment textVerticalAlignment = TextVerticalAlignment::top;
    bool textBackgroundEnabled = false;
    Rgba textBackgroundColor = colors::clear;
    ImageClipShape highlightShape = ImageClipShape::rectangle;
    std::optional<QByteArray> embeddedImageData{};
    double opacity = 1;
    ImageClipShape imageClipShape = ImageClipShape::rectangle;
    double arrowCurveAlong = 0;
    double arrowCurvePerpendicular = 0;
    QString stamp = QStringLiteral("face.smiling");
    std::optional<QList<QPointF>> penPoints{};
    double shadow = 0;
    bool hasBorder = false;
    bool showsArrowhead = true;
    ArrowheadStyle tailArrowhead = ArrowheadStyle::none;
    ArrowheadStyle tipArrowhead = ArrowheadStyle::open;
    bool showsRectangleCross = false;
    bool isHidden = false;
    bool textFrameTracksContent = true;
    qint64 enumerationNumber = 1;

    // A copy with `id` replaced; with no id the copy keeps this item's own.
    ShapeAnnotation withID(std::optional<QUuid> newID) const;
    // A copy with a fresh id.
    ShapeAnnotation duplicate() const;
    // The outset of the drawn line beyond the item's frame: 0 unless the item is a rectangle,
    // circle, arrow, highlight or magnifier; else the drawn width of max(lineWidth, 0), halved
    // without the white outline.
    double strokeOutset() const;

    // All 39 fields in order: numbers as IEEE values, text under canonical equivalence, bytes by
    // content, optionals equal only when both are absent or both present and equal.
    friend bool operator==(const ShapeAnnotation& a, const ShapeAnnotation& b);
};

} // namespace sv

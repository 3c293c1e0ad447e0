#include "annotation/model/ShapeAnnotation.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/model/ExactGeometry.h"

#include <algorithm>

namespace sv {

bool exactlyEqual(const QList<QPointF>& a, const QList<QPointF>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!exactlyEqual(a.at(i), b.at(i)))
            return false;
    return true;
}

ShapeAnnotation ShapeAnnotation::withID(std::optional<QUuid> newID) const {
    ShapeAnnotation copy = *this;
    if (newID)
        copy.id = *newID;
    return copy;
}

ShapeAnnotation ShapeAnnotation::duplicate() const {
    return withID(QUuid::createUuid());
}

double ShapeAnnotation::strokeOutset() const {
    switch (shape) {
    case Tool::rectangle:
    case Tool::circle:
    case Tool::arrow:
    case Tool::highlight:
    case Tool::magnify:
        break;
    default:
        return 0;
    }
    const double w = AnnotationCanvasMetrics::pixelDiameterValue(std::max(lineWidth, 0.0));
    return hasBorder ? w : w * 0.5;
}

namespace {

// Canonical equivalence: equal code units first, the normalised forms only when they differ.
bool sameText(const QString& a, const QString& b) {
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameBytes(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // Implicitly shared copies of one image: same buffer, no byte walk.
    if (a->constData() == b->constData() && a->size() == b->size())
        return true;
    return *a == *b;
}

bool samePoint(const std::optional<QPointF>& a, const std::optional<QPointF>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || exactlyEqual(*a, *b);
}

bool samePoints(const std::optional<QList<QPointF>>& a, const std::optional<QList<QPointF>>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || exactlyEqual(*a, *b);
}

} // namespace

bool operator==(const ShapeAnnotation& a, const ShapeAnnotation& b) {
    return a.id == b.id && a.shape == b.shape && exactlyEqual(a.origin, b.origin) &&
           exactlyEqual(a.size, b.size) && a.lineWidth == b.lineWidth &&
           a.borderColor == b.borderColor && a.fillEnabled == b.fillEnabled &&
           a.fillColor == b.fillColor && a.pixelation == b.pixelation &&
           a.magnification == b.magnification && samePoint(a.loupeSource, b.loupeSource) &&
           sameText(a.textContent, b.textContent) && a.textColor == b.textColor &&
           a.textSize == b.textSize && sameText(a.fontFamily, b.fontFamily) &&
           a.fontBold == b.fontBold && a.fontItalic == b.fontItalic &&
           a.fontUnderline == b.fontUnderline && a.textAlignment == b.textAlignment &&
           a.textVerticalAlignment == b.textVerticalAlignment &&
           a.textBackgroundEnabled == b.textBackgroundEnabled &&
           a.textBackgroundColor == b.textBackgroundColor && a.highlightShape == b.highlightShape &&
           sameBytes(a.embeddedImageData, b.embeddedImageData) && a.opacity == b.opacity &&
           a.imageClipShape == b.imageClipShape && a.arrowCurveAlong == b.arrowCurveAlong &&
           a.arrowCurvePerpendicular == b.arrowCurvePerpendicular && sameText(a.stamp, b.stamp) &&
           samePoints(a.penPoints, b.penPoints) && a.shadow == b.shadow &&
           a.hasBorder == b.hasBorder && a.showsArrowhead == b.showsArrowhead &&
           a.tailArrowhead == b.tailArrowhead && a.tipArrowhead == b.tipArrowhead &&
           a.showsRectangleCross == b.showsRectangleCross && a.isHidden == b.isHidden &&
           a.textFrameTracksContent == b.textFrameTracksContent &&
           a.enumerationNumber == b.enumerationNumber;
}

} // namespace sv

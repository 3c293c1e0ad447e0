#include "annotation/model/UndoEntry.h"

#include "annotation/model/ExactGeometry.h"

namespace sv {

bool operator==(const AnnotationCanvasSnapshot& a, const AnnotationCanvasSnapshot& b) {
    // QImage compares its pixels, after a shortcut for one shared image.
    return a.annotations == b.annotations && a.image == b.image &&
           exactlyEqual(a.originalImageSize, b.originalImageSize) &&
           exactlyEqual(a.cropRect, b.cropRect) &&
           a.selectedBackgroundRaw == b.selectedBackgroundRaw &&
           a.backgroundPadding == b.backgroundPadding &&
           a.backgroundCornerRadius == b.backgroundCornerRadius &&
           a.backgroundInnerCornerRadius == b.backgroundInnerCornerRadius &&
           a.customBackgroundColorHex == b.customBackgroundColorHex &&
           a.selectedAnnotationID == b.selectedAnnotationID &&
           exactlyEqual(a.cropOffset, b.cropOffset);
}

} // namespace sv

#pragma once

// The picture effects of blur, pixelate and magnify items, as QImage filters on the item's pixel
// rectangle P of the source picture (s = source width ÷ canvas width; P = the item's rectangle
// × s). Sampling never leaves P for blur and pixelate (the edge pixels of P repeat), so every
// pixel of the result carries the source's own alpha; magnify samples the whole source with its
// edge pixels repeated. Large areas are split over the global queue's threads. Pure and
// thread-safe.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <optional>

namespace sv {

struct AnnotationEffects {
    // P in source pixels (whole pixels, cut to the source); none when the source or the canvas
    // size is empty or not finite, or P is empty.
    static std::optional<QRect> pixelRect(const QRectF& rect, QSizeF imageSize, QSize source);

    // The canvas rectangle that P covers (the item cut to the source picture); the item's own
    // rectangle when there is no P.
    static QRectF coveredRect(const QRectF& rect, QSizeF imageSize, QSize source);

    // A box blur of `radius` pixels over P, as a sliding window: O(P) whatever the radius.
    static QImage boxBlur(const QImage& source, const QRect& p, double radius);
    // Blocks of `block` pixels (at least 1) anchored to the source's origin, each the mean of
    // its pixels inside P.
    static QImage pixelate(const QImage& source, const QRect& p, double block);
    // The area of P's size ÷ magnification around `centre` (source pixels), enlarged by
    // Lanczos-3 to P's size; none for a magnification that is not a positive number.
    static std::optional<QImage> magnify(const QImage& source, QSize size, QPointF centre,
                                         double magnification);

    // The whole chains of the item views: the picture for the item's rectangle (canvas points),
    // none when no picture can be made (the grey placeholder shows then).
    static std::optional<QImage> pixelateItem(const QImage& source, QSizeF imageSize,
                                              const QRectF& rect, double pixelScale, bool blur);
    static std::optional<QImage> magnifyItem(const QImage& source, QSizeF imageSize,
                                             const QRectF& rect, double magnification,
                                             std::optional<QPointF> sourceCenter);

    // Runs body(begin, end) over [0, count) in chunks, on the calling thread and the global
    // queue's threads together; returns when every chunk has run.
    static void parallelFor(int count, int minChunk, const std::function<void(int, int)>& body);
};

} // namespace sv

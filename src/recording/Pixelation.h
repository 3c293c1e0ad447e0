#pragma once

// Pixelated rectangles of a recording. The pixelation windows hand their frames (movie pixels)
// and strengths to a PixelationRegions; the encoder thread averages blocks of the frame it is
// about to encode inside each rectangle, so the movie never holds what lay below a window. The
// block grid starts at each rectangle's top-left corner; blocks cut by its right or bottom edge
// average what lies inside.

#include <QRect>
#include <QtGlobal>
#include <mutex>
#include <vector>

namespace sv {

// The strengths of a pixelation window, in the order of its strength control.
enum class PixelationTier { Low = 0, Med = 1, High = 2 };

// The block side of a strength, in points: Low 10, Med 20, High 35.
int pixelationBlockPoints(PixelationTier tier);

struct PixelationRegion {
    QRect rect;     // movie pixels
    int block = 20; // movie pixels
    bool operator==(const PixelationRegion&) const = default;
};

// The rectangles in force; set from the main thread, read by the encoder thread.
class PixelationRegions {
public:
    void set(std::vector<PixelationRegion> regions);
    std::vector<PixelationRegion> snapshot() const;
    bool isEmpty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<PixelationRegion> m_regions;
};

// A rectangle of the recorded screen (root-window pixels) in pixels of a movie that shows
// `grabRect` scaled to `movieWidth` × `movieHeight`.
QRect screenToMovie(const QRect& screen, const QRect& grabRect, int movieWidth, int movieHeight);

// Replaces every block × block square of `rect` (cut to the plane) by its average, channel by
// channel. `data` holds `height` rows of `width` pixels of `bytesPerPixel` interleaved 8-bit
// channels, `stride` bytes apart.
void pixelatePlane(uchar* data, qsizetype stride, int width, int height, int bytesPerPixel,
                   const QRect& rect, int block);

// The same on a 4:2:0 picture: the luma plane at full size, both chroma planes at half the
// rectangle and half the block.
void pixelateYuv420(uchar* const planes[3], const int strides[3], int width, int height,
                    const PixelationRegion& region);

} // namespace sv

#include "recording/Pixelation.h"

#include <algorithm>
#include <cstring>

namespace sv {

int pixelationBlockPoints(PixelationTier tier) {
    switch (tier) {
    case PixelationTier::Low:
        return 10;
    case PixelationTier::Med:
        return 20;
    case PixelationTier::High:
        return 35;
    }
    return 20;
}

void PixelationRegions::set(std::vector<PixelationRegion> regions) {
    std::lock_guard lock(m_mutex);
    m_regions = std::move(regions);
}

std::vector<PixelationRegion> PixelationRegions::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_regions;
}

bool PixelationRegions::isEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_regions.empty();
}

QRect screenToMovie(const QRect& screen, const QRect& grabRect, int movieWidth, int movieHeight) {
    if (grabRect.width() <= 0 || grabRect.height() <= 0)
        return {};
    const double sx = double(movieWidth) / grabRect.width();
    const double sy = double(movieHeight) / grabRect.height();
    const int left = qRound((screen.x() - grabRect.x()) * sx);
    const int top = qRound((screen.y() - grabRect.y()) * sy);
    const int right = qRound((screen.x() + screen.width() - grabRect.x()) * sx);
    const int bottom = qRound((screen.y() + screen.height() - grabRect.y()) * sy);
    return QRect(left, top, right - left, bottom - top);
}

void pixelatePlane(uchar* data, qsizetype stride, int width, int height, int bytesPerPixel,
                   const QRect& rect, int block) {
    if (!data || block < 1 || bytesPerPixel < 1 || bytesPerPixel > 8)
        return;
    // Blocks keep their places on the rectangle's grid even where the plane cuts it.
    const QRect area = rect.intersected(QRect(0, 0, width, height));
    if (area.isEmpty())
        return;
    for (int by = rect.y(); by < area.y() + area.height(); by += block) {
        const int y0 = std::max(by, area.y());
        const int y1 = std::min(by + block, area.y() + area.height());
        if (y1 <= y0)
            continue;
        for (int bx = rect.x(); bx < area.x() + area.width(); bx += block) {
            const int x0 = std::max(bx, area.x());
            const int x1 = std::min(bx + block, area.x() + area.width());
            if (x1 <= x0)
                continue;
            if (bytesPerPixel == 1) {
                // The encoder's planes: one channel, rows summed and filled directly.
                quint64 sum = 0;
                for (int y = y0; y < y1; ++y) {
                    const uchar* row = data + y * stride;
                    for (int x = x0; x < x1; ++x)
                        sum += row[x];
                }
                const quint64 count = quint64(x1 - x0) * quint64(y1 - y0);
                const uchar mean = uchar((sum + count / 2) / count);
                for (int y = y0; y < y1; ++y)
                    std::memset(data + y * stride + x0, mean, size_t(x1 - x0));
                continue;
            }
            quint64 sums[8] = {};
            for (int y = y0; y < y1; ++y) {
                const uchar* row = data + y * stride + x0 * bytesPerPixel;
                for (int x = x0; x < x1; ++x, row += bytesPerPixel)
                    for (int c = 0; c < bytesPerPixel; ++c)
                        sums[c] += row[c];
            }
            const quint64 count = quint64(x1 - x0) * quint64(y1 - y0);
            uchar mean[8];
            for (int c = 0; c < bytesPerPixel; ++c)
                mean[c] = uchar((sums[c] + count / 2) / count);
            for (int y = y0; y < y1; ++y) {
                uchar* row = data + y * stride + x0 * bytesPerPixel;
                for (int x = x0; x < x1; ++x, row += bytesPerPixel)
                    std::copy(mean, mean + bytesPerPixel, row);
            }
        }
    }
}

void pixelateYuv420(uchar* const planes[3], const int strides[3], int width, int height,
                    const PixelationRegion& region) {
    pixelatePlane(planes[0], strides[0], width, height, 1, region.rect, region.block);
    const QRect& r = region.rect;
    const QRect chroma(r.x() / 2, r.y() / 2, (r.x() + r.width() + 1) / 2 - r.x() / 2,
                       (r.y() + r.height() + 1) / 2 - r.y() / 2);
    const int block = std::max(1, (region.block + 1) / 2);
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    pixelatePlane(planes[1], strides[1], cw, ch, 1, chroma, block);
    pixelatePlane(planes[2], strides[2], cw, ch, 1, chroma, block);
}

} // namespace sv

// Group layers with shadows: under a clip only the part that can reach the clip is drawn, and the
// pixels inside the clip are those of the unclipped drawing.
#include "annotation/canvas/LayerPainting.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage draw(const std::optional<QRect>& clip) {
    QImage out(300, 200, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    if (clip)
        p.setClipRect(*clip);
    paintLayer(
        p, QRectF(40, 40, 200, 100),
        [](QPainter& q) { q.fillRect(QRectF(60, 60, 160, 60), QColor(200, 30, 30)); },
        LayerShadow{Qt::black, 10, {3, 4}});
    return out;
}

} // namespace

TEST(LayerPainting, AClippedShadowedLayerMatchesTheUnclippedOneInsideTheClip) {
    const QImage whole = draw(std::nullopt);
    EXPECT_NE(whole.pixel(225, 125), qRgb(255, 255, 255)) << "the shadow shows past the fill";
    for (const QRect clip :
         {QRect(200, 100, 40, 40), QRect(50, 50, 20, 20), QRect(0, 0, 300, 10)}) {
        const QImage part = draw(clip);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const QRgb expected = clip.contains(x, y) ? whole.pixel(x, y) : qRgb(255, 255, 255);
                ASSERT_EQ(part.pixel(x, y), expected) << x << "," << y;
            }
    }
}

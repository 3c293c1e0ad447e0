// Item drawings as pixels: the pen's stroke and white border widths, the arrow clipped to the
// canvas, the image placeholder, numbered markers, the blur over stripes, stamps drawn from the
// shipped symbols and the handle glyph.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/items/ArrowAnnotationView.h"
#include "annotation/items/EditablePenAnnotationView.h"
#include "annotation/items/ItemPainting.h"
#include "annotation/items/ShapeItemDrawing.h"
#include "platform/SymbolImages.h"
#include "platform/SymbolNames.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace sv;
using M = AnnotationCanvasMetrics;

namespace {

QImage render(QSizeF canvas, const std::function<void(QPainter&)>& paint) {
    return *M::renderToImage(canvas.width(), canvas.height(), [&](QPainter& p) {
        p.fillRect(QRectF(QPointF(0, 0), canvas), Qt::white);
        paint(p);
    });
}

bool near(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(ItemDrawing, PenStrokeAndWhiteBorderWidthsAtScaleTwo) {
    const ScopedBackingScale pinned(2);
    ShapeAnnotation pen;
    pen.shape = Tool::pen;
    pen.lineWidth = 3;
    pen.hasBorder = true;
    pen.borderColor = colors::blue;
    pen.penPoints = QList<QPointF>{{50, 100}, {350, 100}};
    const QSizeF canvas(400, 200);
    const QImage grey = *M::renderToImage(400, 200, [&](QPainter& p) {
        p.fillRect(QRectF(0, 0, 400, 200), QColor(90, 90, 90));
        EditablePenAnnotationView::draw(p, pen, ItemDrawContext::current(canvas));
    });
    EXPECT_TRUE(near(grey.pixelColor(200, 104), Qt::blue));
    EXPECT_TRUE(near(grey.pixelColor(200, 108), Qt::white));
    EXPECT_TRUE(near(grey.pixelColor(200, 114), QColor(90, 90, 90)));
    pen.shape = Tool::marker; // no border, 60 % of the colour
    const QImage marker = render(canvas, [&](QPainter& p) {
        EditablePenAnnotationView::draw(p, pen, ItemDrawContext::current(canvas));
    });
    EXPECT_TRUE(near(marker.pixelColor(200, 100), QColor(102, 102, 255)));
    EXPECT_TRUE(near(marker.pixelColor(200, 108), Qt::white));
}

TEST(ItemDrawing, ArrowsAreClippedToTheCanvas) {
    ShapeAnnotation arrow;
    arrow.shape = Tool::arrow;
    arrow.origin = {50, 50};
    arrow.size = {200, 0};
    arrow.lineWidth = 4;
    arrow.borderColor = colors::black;
    ItemDrawContext c = ItemDrawContext::current({150, 100});
    const QImage image =
        *M::renderToImage(300, 100, [&](QPainter& p) { ArrowAnnotationView::draw(p, arrow, c); });
    EXPECT_EQ(image.pixelColor(100, 50).alpha(), 255);
    EXPECT_EQ(image.pixelColor(200, 50).alpha(), 0); // beyond the 150-wide canvas
}

TEST(ItemDrawing, UndecodableImageDataShowsTheDashedPlaceholder) {
    ShapeAnnotation item;
    item.shape = Tool::image;
    item.origin = {10, 10};
    item.size = {120, 80};
    item.embeddedImageData = QByteArray("not a picture");
    EXPECT_FALSE(ShapeItemDrawing::decodeImage(*item.embeddedImageData));
    const QImage image = *M::renderToImage(140, 100, [&](QPainter& p) {
        ShapeItemDrawing::draw(p, item, ItemDrawContext::current({140, 100}));
    });
    int inked = 0, dashGaps = 0;
    for (int x = 10; x < 130; ++x) {
        inked += image.pixelColor(x, 60).alpha() > 0 ? 1 : 0; // the caption's row
        dashGaps += image.pixelColor(x, 10).alpha() == 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 5);
    EXPECT_GT(dashGaps, 20); // 4 on, 3 off along the top edge
}

TEST(ItemDrawing, ImagesAboveTheSideLimitAreRefused) {
    // A PNG header announcing 20000 × 10 pixels.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    EXPECT_TRUE(ShapeItemDrawing::decodeImage(png));
    QByteArray huge = png;
    const quint32 width = 20000;
    for (int i = 0; i < 4; ++i)
        huge[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
    EXPECT_FALSE(ShapeItemDrawing::decodeImage(huge));
}

TEST(ItemDrawing, MarkerNumberSizes) {
    EXPECT_EQ(ShapeItemDrawing::markerFontSize({20, 20}), 11);
    EXPECT_EQ(ShapeItemDrawing::markerFontSize({10, 10}), 10);
    EXPECT_EQ(ShapeItemDrawing::markerFontSize({100, 40}), 22);
}

TEST(ItemDrawing, BlurItemsCoverTheirAreaWithoutLeaks) {
    QImage stripes(400, 200, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 200; ++y)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    ShapeAnnotation blur;
    blur.shape = Tool::blur;
    blur.origin = {100, 50};
    blur.size = {200, 100};
    ItemDrawContext c = ItemDrawContext::current({400, 200});
    c.source = stripes;
    c.sourceSize = {400, 200};
    const QImage image = *M::renderToImage(400, 200, [&](QPainter& p) {
        p.drawImage(0, 0, stripes);
        ShapeItemDrawing::draw(p, blur, c);
    });
    for (int x = 100; x < 106; ++x)
        EXPECT_LE(std::abs(image.pixelColor(x, 80).red() - image.pixelColor(x + 1, 80).red()), 8);
    EXPECT_EQ(image.pixelColor(98, 80), QColor(Qt::blue)); // untouched outside
}

TEST(ItemDrawing, HandleGlyphAndGuideWidths) {
    const QImage image = render({40, 40}, [](QPainter& p) {
        ResizeHandleGlyph::paint(p, {20, 20}, 22);
    });
    EXPECT_TRUE(near(image.pixelColor(20, 20), accentColor(), 16));
    EXPECT_TRUE(near(image.pixelColor(20, 11), Qt::white));
    EXPECT_EQ(SnapGuideLineView::lineWidth(1), 1);
    EXPECT_EQ(SnapGuideLineView::lineWidth(4), 0.5);
    EXPECT_EQ(SnapGuideLineView::lineWidth(0.25), 4);
    EXPECT_EQ(SnapGuideLineView::lineWidth(0.01), 100);
    EXPECT_EQ(shadowRadiusForValue(1.4), 0);
    EXPECT_EQ(shadowRadiusForValue(3), shadowRadiusSmall);
    EXPECT_EQ(shadowRadiusForValue(6.5), shadowRadiusLarge);
}

TEST(ItemDrawing, StampsDrawTheirSymbolTintedAndAFallbackForUnknownNames) {
    const ScopedBackingScale pinned(2);
    ShapeAnnotation stamp;
    stamp.shape = Tool::stamp;
    stamp.origin = {0, 0};
    stamp.size = {160, 160};
    stamp.borderColor = colors::blue;
    const auto draw = [&](const QString& name) {
        stamp.stamp = name;
        return render({160, 160}, [&](QPainter& p) {
            ShapeItemDrawing::draw(p, stamp, ItemDrawContext::current({160, 160}));
        });
    };
    // The smiling face: a blue disc with its two eyes and its mouth cut out, fitted into the
    // frame (the icon's 16-point grid times 10).
    const QImage face = draw(symbols::faceSmiling);
    EXPECT_TRUE(near(face.pixelColor(80, 30), Qt::blue));   // the forehead
    EXPECT_TRUE(near(face.pixelColor(60, 65), Qt::white));  // the left eye
    EXPECT_TRUE(near(face.pixelColor(100, 65), Qt::white)); // the right eye
    EXPECT_TRUE(near(face.pixelColor(80, 80), Qt::blue));   // between the eyes and the mouth
    EXPECT_TRUE(near(face.pixelColor(4, 4), Qt::white));    // outside the disc
    // A name without an icon: the ring with a dot, centre filled where the face has a mouth gap.
    const QImage fallback = draw(QStringLiteral("no.such.symbol"));
    EXPECT_TRUE(near(fallback.pixelColor(80, 80), Qt::blue));
    EXPECT_TRUE(near(fallback.pixelColor(80, 30), Qt::white));
    EXPECT_NE(face, fallback);
    // The tint follows the stamp's colour.
    stamp.borderColor = colors::red;
    EXPECT_TRUE(near(draw(symbols::faceSmiling).pixelColor(80, 30), Qt::red));
}

TEST(ItemDrawing, EveryShippedSymbolRenders) {
    const auto& table = symbols::themeNames();
    EXPECT_TRUE(symbolimages::has(symbols::faceSmiling));
    EXPECT_TRUE(symbolimages::has(symbols::photo));
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!symbolimages::has(it.key()))
            continue;
        const QImage image = symbolimages::render(it.key(), 32, Qt::black);
        ASSERT_EQ(image.size(), QSize(32, 32)) << it.key().toStdString();
        int inked = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 32) << it.key().toStdString();
    }
    EXPECT_TRUE(symbolimages::render(QStringLiteral("no.such.symbol"), 32, Qt::black).isNull());
    EXPECT_TRUE(symbolimages::render(symbols::faceSmiling, 0, Qt::black).isNull());
}

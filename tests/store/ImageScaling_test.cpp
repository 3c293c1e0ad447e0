#include "store/services/ImageResizer.h"
#include "store/services/ImageScaling.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace sv;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Left half red, right half blue, fully opaque.
QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

} // namespace

TEST(ImageScaling, ResizesToExactlyTheTargetSize) {
    const struct {
        QSize source;
        double ratio;
        QSizeF target;
        QSize expected; // empty: no image
    } cases[] = {
        {{2880, 1800}, 1, {1440, 900}, {1440, 900}},
        {{2880, 1800}, 2, {1440, 900}, {1440, 900}}, // the pixels, whatever the source's ratio
        {{100, 100}, 1, {300.9, 50.2}, {300, 50}},   // cut to whole pixels
        {{100, 100}, 1, {0, 50}, {}},
        {{100, 100}, 1, {0.5, 50}, {}},
        {{100, 100}, 1, {-10, 50}, {}},
        {{100, 100}, 1, {kNaN, 50}, {}},
        {{100, 100}, 1, {50, kInfinity}, {}},
    };
    for (const auto& c : cases) {
        QImage source = halves(c.source.width(), c.source.height());
        source.setDevicePixelRatio(c.ratio);
        const QImage resized = resizeToSize(source, c.target, QStringLiteral("jpeg"), 300);
        SCOPED_TRACE(testing::Message() << c.target.width() << "x" << c.target.height());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(resized.isNull());
        } else {
            EXPECT_EQ(resized.size(), c.expected);
            EXPECT_EQ(resized.devicePixelRatio(), 1);
        }
    }
    EXPECT_TRUE(resizeToSize(QImage(), QSizeF(10, 10)).isNull());
}

TEST(ImageScaling, StretchesButLetterboxesWhenAskedToKeepProportions) {
    // 200 x 100 into 100 x 100: stretched, each half keeps its half of the width.
    const QImage stretched = resizeToSize(halves(200, 100), QSizeF(100, 100));
    EXPECT_EQ(stretched.pixel(20, 50), qRgb(255, 0, 0));
    EXPECT_EQ(stretched.pixel(80, 50), qRgb(0, 0, 255));

    // Alpha is copied, not blended onto anything.
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_EQ(qAlpha(resizeToSize(clear, QSizeF(20, 20)).pixel(10, 10)), 0);

    // 2000 x 1000 into 1000 x 1000: transparent bands of 250 above and below.
    const QImage wide = imageByScalingProportionallyToSize(halves(2000, 1000), QSizeF(1000, 1000));
    ASSERT_EQ(wide.size(), QSize(1000, 1000));
    EXPECT_EQ(qAlpha(wide.pixel(500, 100)), 0);
    EXPECT_EQ(qAlpha(wide.pixel(500, 248)), 0);
    EXPECT_EQ(qAlpha(wide.pixel(200, 252)), 255);
    EXPECT_EQ(qAlpha(wide.pixel(800, 747)), 255);
    EXPECT_EQ(qAlpha(wide.pixel(500, 752)), 0);
    EXPECT_EQ(wide.pixel(200, 500), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(800, 500), qRgb(0, 0, 255));

    // 500 x 1000 into 1000 x 1000: bands left and right.
    const QImage tall = imageByScalingProportionallyToSize(halves(500, 1000), QSizeF(1000, 1000));
    EXPECT_EQ(qAlpha(tall.pixel(240, 500)), 0);
    EXPECT_EQ(qAlpha(tall.pixel(260, 500)), 255);
    EXPECT_EQ(qAlpha(tall.pixel(760, 500)), 0);

    // The same size: the image itself, pixel for pixel.
    const QImage same = halves(64, 32);
    EXPECT_EQ(imageByScalingProportionallyToSize(same, QSizeF(64, 32)),
              same.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // An invalid source comes back as it is; an unusable target gives no image.
    EXPECT_TRUE(imageByScalingProportionallyToSize(QImage(), QSizeF(10, 10)).isNull());
    EXPECT_TRUE(imageByScalingProportionallyToSize(same, QSizeF(0, 10)).isNull());
    EXPECT_TRUE(imageByScalingProportionallyToSize(same, QSizeF(kNaN, 10)).isNull());
}

TEST(ImageScaling, CompressesThroughJpeg) {
    // A smooth gradient survives a good quality almost unchanged and a poor one less well.
    QImage gradient(256, 64, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 64; ++y)
            gradient.setPixel(x, y, qRgb(x, x / 2 + y, 255 - x));
    const auto error = [&](const QImage& image) {
        double sum = 0;
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 64; ++y)
                sum += std::abs(qGreen(image.pixel(x, y)) - qGreen(gradient.pixel(x, y)));
        return sum / (256 * 64);
    };
    const QImage good = imageCompressedByFactor(gradient, 0.95f);
    const QImage poor = imageCompressedByFactor(gradient, 0.05f);
    ASSERT_EQ(good.size(), gradient.size());
    ASSERT_EQ(poor.size(), gradient.size());
    EXPECT_LT(error(good), 3);
    EXPECT_GT(error(poor), error(good) * 2);
    // Factors beyond the range are clamped; not a number gives none.
    EXPECT_EQ(imageCompressedByFactor(gradient, 7.0f).size(), gradient.size());
    EXPECT_TRUE(imageCompressedByFactor(gradient, std::nanf("")).isNull());
    EXPECT_TRUE(imageCompressedByFactor(QImage(), 0.5f).isNull());
}

TEST(ImageResizer, FitsByWidthForLandscapeAndByHeightOtherwise) {
    const struct {
        QSize source;
        QSizeF maxSize;
        QSize expected; // empty: none
    } cases[] = {
        {{3000, 1000}, {1500, 1500}, {1500, 500}}, // width rule
        {{1000, 1000}, {400, 300}, {300, 300}},    // square: height rule
        {{1000, 2000}, {500, 500}, {250, 500}},    // portrait: height rule
        {{1000, 333}, {500, 900}, {500, 166}},     // 166.5 cut to 166
        {{1000, 500}, {3000, 3000}, {3000, 1500}}, // brought up as well
        {{1000, 500}, {0, 300}, {}},
        {{1000, 500}, {kNaN, 300}, {}},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> png = ImageResizer::resizeImageWithImage(
            halves(c.source.width(), c.source.height()), c.maxSize);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(png, std::nullopt);
            continue;
        }
        ASSERT_TRUE(png.has_value());
        EXPECT_TRUE(png->startsWith("\x89PNG"));
        EXPECT_EQ(QImage::fromData(*png, "PNG").size(), c.expected);
    }
    EXPECT_EQ(ImageResizer::resizeImageWithImage(QImage(), QSizeF(10, 10)), std::nullopt);
}

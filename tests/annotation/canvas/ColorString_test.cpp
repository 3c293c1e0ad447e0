// Colour strings: what reads as a colour, what is written for a colour, and that a written string
// always reads back.
#include "annotation/canvas/ColorString.h"

#include <gtest/gtest.h>
#include <limits>

using sv::Rgba;

TEST(ColorString, ReadsSixAndEightDigitFormsTheWayAScannerDoes) {
    struct Case {
        const char* text;
        std::optional<Rgba> expected;
    };
    const Case cases[] = {
        {"#FF8000CC", Rgba{1, 128 / 255.0, 0, 204 / 255.0}},
        {"#ff8000", Rgba{1, 128 / 255.0, 0, 1}},
        {"FF8000", Rgba{1, 128 / 255.0, 0, 1}},
        {"#00000000", Rgba{0, 0, 0, 0}},
        // The length is that of the text; the value is what the scanner read before the "G".
        {"#12345G78", Rgba{0, 1 / 255.0, 0x23 / 255.0, 0x45 / 255.0}},
        // White space and a 0x prefix are the scanner's; they still count towards the length.
        {"#  FF00FF", Rgba{0, 1, 0, 1}},
        {"0xFF00FF", Rgba{0, 1, 0, 1}},
        {"#FFF", std::nullopt},
        {"#FF8000C", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FF8000 ", std::nullopt},
        {"##FF8000", std::nullopt}, // only one "#" is dropped
        {"#GGGGGG", std::nullopt},  // no digit at all
        {"white", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sv::colorFromHexString(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(ColorString, WritesTruncatedUpperCaseDigitsWithinRange) {
    struct Case {
        Rgba color;
        bool alpha;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 128 / 255.0, 0, 204 / 255.0}, true, "#FF8000CC"},
        {{1, 128 / 255.0, 0, 1}, false, "#FF8000"},
        {{0.999, 0, 0, 1}, true, "#FE0000FF"}, // 254.745 truncated, not rounded
        // Out-of-range components from a wide-gamut picker are clamped, so the string reads back.
        {{0.999, 1.2, -0.1, 1}, true, "#FEFF00FF"},
        {{300, -5, 2, 7}, true, "#FF00FFFF"},
        {{0, 0, 0, -1}, true, "#00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::optional<QString> hex = sv::hexStringFromColor(c.color, c.alpha);
        ASSERT_TRUE(hex);
        EXPECT_EQ(*hex, QString::fromLatin1(c.expected));
        EXPECT_TRUE(sv::colorFromHexString(*hex));
    }
}

TEST(ColorString, EveryByteSurvivesARoundTrip) {
    for (int v = 0; v < 256; ++v) {
        const QString hex = QStringLiteral("#%1%1%1%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        const std::optional<Rgba> c = sv::colorFromHexString(hex);
        ASSERT_TRUE(c) << hex.toStdString();
        EXPECT_EQ(sv::hexStringFromColor(*c), hex);
    }
}

TEST(ColorString, AColourWithoutAnSrgbFormGivesNoString) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(sv::hexStringFromColor(Rgba{nan, 0, 0, 1}), std::nullopt);
    EXPECT_EQ(sv::hexStringFromColor(Rgba{0, 0, 0, nan}, false), std::nullopt);
}

TEST(ColorString, ModelColoursComparedByComponentsOnly) {
    // The model's red is what the stored fallback "#FF0000" reads as.
    EXPECT_EQ(sv::colorFromHexString(QStringLiteral("#FF0000")), sv::colors::red);
    // A QColor of another spec with the same components makes an equal model colour.
    const QColor hsv = QColor::fromHsvF(0, 1, 1);
    EXPECT_EQ(Rgba::fromQColor(hsv), sv::colors::red);
    EXPECT_EQ(Rgba::fromQColor(QColor()), std::nullopt);
    // Extended-range values are kept for the writer to clamp.
    const std::optional<Rgba> wide = Rgba::fromQColor(QColor::fromRgbF(1.25f, 0, 0, 1));
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->red, 1.0);
}

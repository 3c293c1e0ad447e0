// The background colour's text: read as strtoul reads base 16, written as six upper-case digits.
#include "store/services/ColorString.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(ColorConversions, HexTextReadsAsStrtoulThenFormatsAsSixDigits) {
    struct Case {
        const char* text;
        const char* hex;
    };
    for (const Case& c : {
             Case{"FF0000", "FF0000"}, Case{"#FF0000", "000000"}, // no digit before the "#"
             Case{"", "000000"}, Case{"  0x00ff80", "00FF80"},
             Case{"0x", "000000"},   // the "0" is the number
             Case{"12zz", "000012"}, // reading stops at the first other character
             Case{"+a0b0c0", "A0B0C0"},
             Case{"-1", "FFFFFF"}, // negated modulo 2^64, as strtoul does
             Case{"-FF", "FFFF01"}, Case{"1FF0000", "FF0000"}, // bits above 23 are not colour
             Case{"FFFFFFFFFFFFFFFFF123", "FFFFFF"},           // too wide: saturated
             Case{"000000000000000000ABCDEF", "ABCDEF"},       // leading zeros do not widen it
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexStringForColor(colorWithHexString(QString::fromLatin1(c.text), 1.0)),
                  QString::fromLatin1(c.hex));
    }
}

TEST(ColorConversions, ComponentsTruncateAndKeepEveryByteValue) {
    EXPECT_EQ(hexStringForColor(QColor(Qt::white)), QStringLiteral("FFFFFF"));
    EXPECT_EQ(hexStringForColor(QColor::fromRgbF(0.5f, 0.999f, 0.0f)), QStringLiteral("7FFE00"));
    // Every byte survives the round trip through the colour's own precision.
    for (int v = 0; v < 256; ++v) {
        const QString hex = QString::asprintf("%02X%02X%02X", v, 255 - v, v / 2);
        ASSERT_EQ(hexStringForColor(colorWithHexString(hex, 1.0)), hex);
    }
    const QColor red = colorWithHex(0xFF0000, 0.25);
    EXPECT_FLOAT_EQ(red.redF(), 1.0f);
    EXPECT_NEAR(red.alphaF(), 0.25, 1e-4);
}

TEST(ColorConversions, TheAnnotationScannerStillRefusesASign) {
    EXPECT_FALSE(scanHexNumber(u"-1"));
    EXPECT_EQ(scanHexNumber(u"-1", HexSign::Optional), ~quint64(0));
}

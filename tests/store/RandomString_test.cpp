#include "store/services/ColorString.h"
#include "store/services/RandomString.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace sv;

static const QString kAlphabet =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

TEST(RandomAlphanumericString, HasTheRequestedLengthAndOnlyLettersAndDigits) {
    for (qsizetype length : {0, 1, 16, 1000}) {
        const QString s = randomAlphanumericString(length);
        ASSERT_EQ(s.size(), length);
        for (QChar c : s)
            EXPECT_TRUE(kAlphabet.contains(c)) << "unexpected character " << int(c.unicode());
    }
    EXPECT_EQ(randomAlphanumericString(-3), QString());
}

TEST(RandomAlphanumericString, TwoIdentifiersPracticallyNeverAgree) {
    EXPECT_NE(randomAlphanumericString(16), randomAlphanumericString(16));
}

TEST(RandomAlphanumericString, EveryCharacterOfTheAlphabetIsDrawnEvenly) {
    // 2,000 expected draws per character; the bounds lie about 6.7 standard deviations away,
    // so only a skewed or truncated alphabet fails.
    const QString s = randomAlphanumericString(62 * 2000);
    QHash<QChar, int> counts;
    for (QChar c : s)
        ++counts[c];
    for (QChar c : kAlphabet) {
        EXPECT_GT(counts.value(c), 1700) << "too rare: " << QString(c).toStdString();
        EXPECT_LT(counts.value(c), 2300) << "too common: " << QString(c).toStdString();
    }
}

struct ColorCase {
    const char* text;
    bool valid;
    int red, green, blue, alpha;
};

TEST(ColorFromRGBAHexString, ReadsTheDigitsTheWayANumberScannerDoes) {
    const ColorCase cases[] = {
        {"#FF000080", true, 255, 0, 0, 128},
        {"#ff000080", true, 255, 0, 0, 128},
        {"#00fF00Ff", true, 0, 255, 0, 255},
        {"#12345678", true, 0x12, 0x34, 0x56, 0x78},
        // The scanner stops at "z": the number is 0x12, all of it in the alpha byte.
        {"#12zzzzzz", true, 0, 0, 0, 18},
        // Leading white space is skipped and a 0x prefix accepted.
        {"# 1234567", true, 0x01, 0x23, 0x45, 0x67},
        {"#0x123456", true, 0x00, 0x12, 0x34, 0x56},
        {"#0xzzzzzz", true, 0, 0, 0, 0},
        {"#FF0000", false, 0, 0, 0, 0},
        {"FF000080", false, 0, 0, 0, 0},
        {"#FF00008000", false, 0, 0, 0, 0},
        {"#zzzzzzzz", false, 0, 0, 0, 0},
        {"#        ", false, 0, 0, 0, 0},
        {"#", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QColor> color = colorFromRGBAHexString(QString::fromLatin1(c.text));
        ASSERT_EQ(color.has_value(), c.valid);
        if (!color)
            continue;
        EXPECT_EQ(color->red(), c.red);
        EXPECT_EQ(color->green(), c.green);
        EXPECT_EQ(color->blue(), c.blue);
        EXPECT_EQ(color->alpha(), c.alpha);
    }
}

TEST(ColorFromRGBAHexString, ComponentsAreTheBytesDividedBy255) {
    const std::optional<QColor> color = colorFromRGBAHexString(QStringLiteral("#FF000080"));
    ASSERT_TRUE(color);
    EXPECT_FLOAT_EQ(color->redF(), 1.0f);
    EXPECT_FLOAT_EQ(color->greenF(), 0.0f);
    EXPECT_NEAR(color->alphaF(), 128.0 / 255.0, 1e-4);
}

// The pattern field's rules without a display: which stored text becomes pills, the pattern
// read back, the edit filter, what a copy gives and where drops and moves land.
#include "settings/PillText.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

// The field as a short picture: "[token]" for a pill, every other character typed.
QString picture(const PillText& text) {
    QString out;
    for (const PillText::Unit& unit : text.units())
        out += unit.isPill() ? QStringLiteral("[%1]").arg(unit.token) : QString(unit.character);
    return out;
}

struct LoadCase {
    const char* pattern;
    const char* shown;
};

} // namespace

TEST(PillText, StoredPatternsLoadAsPillsAndExportUnchanged) {
    const LoadCase cases[] = {
        {"%filename%-%random-10%", "[%filename%]-[%random-10%]"},
        {"%year%%month%", "[%year%][%month%]"},
        {"Screen-Capture-%y-m-d-h-m-s%", "Screen-Capture-[%y-m-d-h-m-s%]"},
        // Not tokens of the engine: a capital letter, a length the list does not hold.
        {"%Year%-%random-7%", "%Year%-%random-7%"},
        {"%filename-lower%%filename%", "[%filename-lower%][%filename%]"},
        {"a%%filename%%b", "a%[%filename%]%b"},
        {"", ""},
    };
    for (const LoadCase& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const PillText text = PillText::fromPattern(pattern);
        EXPECT_EQ(picture(text), QString::fromUtf8(c.shown)) << c.pattern;
        EXPECT_EQ(text.exportPattern(), pattern) << c.pattern;
    }
}

TEST(PillText, TheEditFilterRefusesWhiteSpaceWhole) {
    EXPECT_TRUE(PillText::acceptsReplacement(std::nullopt)); // an attribute-only change
    EXPECT_TRUE(PillText::acceptsReplacement(QString()));    // a deletion
    EXPECT_TRUE(PillText::acceptsReplacement(QStringLiteral("abc-%uuid%")));
    for (const char* refused : {" ", "\n", "\r", "\t", "my file", "a\nb", "\u00a0"})
        EXPECT_FALSE(PillText::acceptsReplacement(QString::fromUtf8(refused))) << refused;
}

TEST(PillText, ATokenTypedByHandStaysTypedTextUntilTheSameTokenIsDropped) {
    PillText text = PillText::fromPattern(QStringLiteral("x"));
    text.replace({1, 0}, QStringLiteral("%min%"));
    EXPECT_EQ(picture(text), QStringLiteral("x%min%"));
    EXPECT_EQ(text.exportPattern(), QStringLiteral("x%min%"));
    // Dropped at the front: one new pill, and the typed one turns into a pill as well.
    EXPECT_EQ(text.drop(QStringLiteral("%min%"), {0, 0}), 1);
    EXPECT_EQ(picture(text), QStringLiteral("[%min%]x[%min%]"));
}

TEST(PillText, DropsAndMovesLandWhereThePointerWas) {
    struct Case {
        const char* name;
        const char* pattern;
        QString dropped;
        PillText::Range target;
        std::optional<PillText::Range> internal;
        const char* shown;
        int after;
    };
    const Case cases[] = {
        // A pill followed by two typed letters, moved to the end (drop index 3): it lands at 2.
        {"move to the end",
         "%uuid%ab",
         QStringLiteral("%uuid%"),
         {3, 0},
         PillText::Range{0, 1},
         "ab[%uuid%]",
         3},
        {"move to the front",
         "ab%uuid%",
         QStringLiteral("%uuid%"),
         {0, 0},
         PillText::Range{2, 1},
         "[%uuid%]ab",
         1},
        {"preset as one pill",
         "x",
         QStringLiteral("%filename%-%y-m-d-h-m-s%"),
         {1, 0},
         std::nullopt,
         "x[%filename%-%y-m-d-h-m-s%]",
         2},
        {"replaces the selection",
         "abc",
         QStringLiteral("%day%"),
         {1, 1},
         std::nullopt,
         "a[%day%]c",
         2},
        {"two words from elsewhere",
         "",
         QStringLiteral("my file"),
         {0, 0},
         std::nullopt,
         "[my file]",
         1},
        {"typed copy before the drop",
         "%min%ab",
         QStringLiteral("%min%"),
         {7, 0},
         std::nullopt,
         "[%min%]ab[%min%]",
         4},
    };
    for (const Case& c : cases) {
        PillText text;
        text.replace({0, 0}, QString::fromUtf8(c.pattern));
        if (c.internal)
            text = PillText::fromPattern(QString::fromUtf8(c.pattern));
        EXPECT_EQ(text.drop(c.dropped, c.target, c.internal), c.after) << c.name;
        EXPECT_EQ(picture(text), QString::fromUtf8(c.shown)) << c.name;
    }
    EXPECT_EQ(PillText::moveTarget({0, 1}, 3), 2);
    EXPECT_EQ(PillText::moveTarget({4, 2}, 1), 1);
}

TEST(PillText, ADroppedPresetExportsAsItsPatternAndLoadsAsSeparatePills) {
    PillText text;
    ASSERT_TRUE(text.drop(QStringLiteral("%filename%-%y-m-d-h-m-s%"), {0, 0}));
    EXPECT_EQ(text.size(), 1);
    EXPECT_EQ(text.exportPattern(), QStringLiteral("%filename%-%y-m-d-h-m-s%"));
    EXPECT_EQ(picture(PillText::fromPattern(text.exportPattern())),
              QStringLiteral("[%filename%]-[%y-m-d-h-m-s%]"));
}

TEST(PillText, AnEmptyDropChangesNothing) {
    PillText text = PillText::fromPattern(QStringLiteral("%uuid%"));
    EXPECT_FALSE(text.drop(QString(), {0, 0}));
    EXPECT_EQ(text.exportPattern(), QStringLiteral("%uuid%"));
}

TEST(PillText, ACopyStartingWithAPillGivesOnlyItsToken) {
    const PillText text = PillText::fromPattern(QStringLiteral("%uuid%-%day%"));
    EXPECT_EQ(text.pillCopyText({0, 3}), QStringLiteral("%uuid%"));
    EXPECT_EQ(text.pillCopyText({1, 2}), std::nullopt); // starts with typed text
    EXPECT_EQ(text.pillCopyText({0, 0}), std::nullopt); // nothing selected
    EXPECT_EQ(text.exportPattern({1, 2}), QStringLiteral("-%day%"));
    // Pasted back, the token is typed text, and the pattern is the same.
    PillText pasted;
    pasted.replace({0, 0}, *text.pillCopyText({0, 1}));
    EXPECT_FALSE(pasted.isPillAt(0));
    EXPECT_EQ(pasted.exportPattern(), QStringLiteral("%uuid%"));
}

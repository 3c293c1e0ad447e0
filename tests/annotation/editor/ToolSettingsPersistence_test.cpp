// Writing the tool defaults back: the shape-tool set, the arrowheads, and colours without an sRGB
// form.
#include "EditorFixture.h"
#include "annotation/model/SettingsKeys.h"

#include <limits>

using namespace sv;
namespace K = sv::SettingsKeys;

using ToolSettingsPersistence = test::EditorFixture;

TEST_F(ToolSettingsPersistence, TheShapeToolSetIsWrittenTogether) {
    const auto e = makeEditor(10, 10);
    e->defaultPixelation = 12;
    e->defaultLineWidth = 7;
    e->defaultBorderColor = Rgba{0, 0.5, 1, 1};
    e->defaultShowsArrowhead = false;
    e->defaultTipArrowhead = ArrowheadStyle::filled;
    e->persistShapeToolDefaults();
    EXPECT_EQ(defaults.doubleForKey(K::lastBlur), 12);
    EXPECT_EQ(defaults.doubleForKey(K::lastPixelation), 12);
    EXPECT_EQ(defaults.doubleForKey(K::lastLineWidth), 7);
    EXPECT_EQ(defaults.stringForKey(K::lastLineColor), QStringLiteral("#007FFFFF"));
    EXPECT_EQ(defaults.object(K::showsArrowhead), QVariant(false)); // the flag as it is
    EXPECT_FALSE(defaults.contains(K::tipArrowhead));
    // The next editor starts with them.
    const auto next = makeEditor(10, 10);
    EXPECT_EQ(next->defaultPixelation, 12);
    EXPECT_EQ(next->defaultLineWidth, 7);
    // Stored as truncated bytes: 0.5 comes back as 127/255.
    EXPECT_EQ(next->defaultBorderColor, (Rgba{0, 127 / 255.0, 1, 1}));
}

TEST_F(ToolSettingsPersistence, ArrowheadsCarryTheFlagDerivedFromTheTip) {
    struct Case {
        ArrowheadStyle tip;
        bool flag;
    };
    for (const Case c : {Case{ArrowheadStyle::none, false}, Case{ArrowheadStyle::filled, true},
                         Case{ArrowheadStyle::open, true}}) {
        const auto e = makeEditor(10, 10);
        e->defaultShowsArrowhead = !c.flag;
        e->defaultTailArrowhead = ArrowheadStyle::open;
        e->defaultTipArrowhead = c.tip;
        e->saveToolSettings();
        EXPECT_EQ(defaults.stringForKey(K::tipArrowhead), rawValue(c.tip));
        EXPECT_EQ(defaults.stringForKey(K::tailArrowhead), QStringLiteral("open"));
        EXPECT_EQ(defaults.object(K::showsArrowhead), QVariant(c.flag));
        EXPECT_EQ(makeEditor(10, 10)->defaultTipArrowhead, c.tip);
    }
}

TEST_F(ToolSettingsPersistence, AColourWithoutAnSrgbFormKeepsTheStoredOne) {
    const auto e = makeEditor(10, 10);
    e->defaultFillColor = colors::black;
    e->persistShapeToolDefaults();
    e->defaultFillColor = Rgba{std::numeric_limits<double>::quiet_NaN(), 0, 0, 1};
    e->defaultStamp = QStringLiteral("star");
    e->persistShapeToolDefaults();
    EXPECT_EQ(defaults.stringForKey(K::lastFillColor), QStringLiteral("#000000FF"));
    EXPECT_EQ(defaults.stringForKey(K::lastStamp), QStringLiteral("star"));
}

// Stored tool settings: what each stored value reads as, with the fallbacks of unusable values,
// and what the savers write.
#include "TestEnvironment.h"
#include "annotation/canvas/ColorString.h"
#include "annotation/model/SettingsKeys.h"
#include "annotation/model/ToolDefaults.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <limits>

using namespace sv;
namespace K = sv::SettingsKeys;

namespace {

QString storePath() {
    return test::home() + QStringLiteral("/annotation-defaults.plist");
}

} // namespace

TEST(ToolDefaults, AnEmptyStoreGivesTheFixedStartingValues) {
    UserDefaults d(storePath());
    const ShapeToolDefaults s = loadShapeToolDefaults(d);
    EXPECT_EQ(s.lineWidth, 2);
    EXPECT_EQ(s.color, colors::red);
    EXPECT_EQ(s.fillColor, colors::white);
    EXPECT_FALSE(s.fill);
    EXPECT_EQ(s.blur, 5);
    EXPECT_EQ(s.pixelation, 5);
    EXPECT_EQ(s.stamp, QStringLiteral("face.smiling"));
    EXPECT_EQ(s.shadow, 0);
    EXPECT_FALSE(s.hasBorder);
    EXPECT_TRUE(s.showsArrowhead);
    EXPECT_FALSE(s.showsRectangleCross);
    const TextToolDefaults t = loadTextToolDefaults(d);
    EXPECT_EQ(t.fontFamily, std::nullopt);
    EXPECT_EQ(t.fontSize, 16);
    EXPECT_FALSE(t.bold || t.italic);
    EXPECT_EQ(t.alignment, TextAlignment::leading);
    EXPECT_EQ(loadEnumerationFillColor(d), colors::red);
}

TEST(ToolDefaults, UnusableStoredValuesFallBack) {
    struct Case {
        QString key;
        QVariant stored;
        std::function<bool(const UserDefaults&)> reads;
        const char* what;
    };
    const auto shape = [](const UserDefaults& d) { return loadShapeToolDefaults(d); };
    const auto text = [](const UserDefaults& d) { return loadTextToolDefaults(d); };
    const QList<Case> cases{
        {K::lastLineWidth, 0.0, [&](auto& d) { return shape(d).lineWidth == 2; }, "0 reads 2"},
        {K::lastLineWidth, -3.0, [&](auto& d) { return shape(d).lineWidth == -3; }, "-3 stays"},
        {K::lastLineWidth, qint64(7), [&](auto& d) { return shape(d).lineWidth == 7; }, "int"},
        {K::lastBlur, 2.0, [&](auto& d) { return shape(d).blur == 5; }, "blur at least 5"},
        {K::lastPixelation, 9.5, [&](auto& d) { return shape(d).pixelation == 9.5; }, "9.5"},
        {K::lastShadow, -1.0, [&](auto& d) { return shape(d).shadow == 0; }, "shadow -1 reads 0"},
        {K::lastFillColor, QStringLiteral("white"),
         [&](auto& d) { return shape(d).fillColor == colors::red; }, "white reads red"},
        {K::lastLineColor, QStringLiteral("#00FF0080"),
         [&](auto& d) {
             return shape(d).color == Rgba{0, 1, 0, 128 / 255.0};
         },
         "a colour"},
        {K::lastLineColor, true, [&](auto& d) { return shape(d).color == colors::red; },
         "a Boolean is no colour string"},
        {K::showsArrowhead, QStringLiteral("yes"), [&](auto& d) { return shape(d).showsArrowhead; },
         "a string is not a Boolean"},
        {K::showsArrowhead, qint64(0), [&](auto& d) { return shape(d).showsArrowhead; },
         "a stored 0 is not a Boolean"},
        {K::showsArrowhead, false, [&](auto& d) { return !shape(d).showsArrowhead; }, "false"},
        {K::lastStamp, QStringLiteral("star.fill"),
         [&](auto& d) { return shape(d).stamp == QStringLiteral("star.fill"); }, "stamp"},
        {K::textAlignment, QStringLiteral("Center"),
         [&](auto& d) { return text(d).alignment == TextAlignment::leading; }, "Center"},
        {K::textAlignment, QStringLiteral("trailing"),
         [&](auto& d) { return text(d).alignment == TextAlignment::trailing; }, "trailing"},
        {K::textFontSize, 0.0, [&](auto& d) { return text(d).fontSize == 16; }, "size 0"},
        {K::textFontFamily, QByteArray("x"),
         [&](auto& d) { return text(d).fontFamily == std::nullopt; }, "data is no family"},
        {K::enumFillColor, QStringLiteral("#12"),
         [&](auto& d) { return loadEnumerationFillColor(d) == colors::red; }, "bad marker fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults d(storePath());
        d.setObject(c.key, c.stored);
        EXPECT_TRUE(c.reads(d));
        d.remove(c.key);
    }
}

TEST(ToolDefaults, SavedValuesReadBackAndColoursWithoutSrgbFormAreSkipped) {
    UserDefaults d(storePath());
    ShapeToolDefaults s;
    s.lineWidth = 6;
    s.color = Rgba{0, 0, 1, 1};
    s.fillColor = Rgba{1.5, 0.5, -1, 1}; // out of range: clamped, still a colour string
    s.fill = true;
    s.blur = 8;
    s.pixelation = 9;
    s.stamp = QStringLiteral("heart");
    s.shadow = 10;
    s.hasBorder = true;
    s.showsArrowhead = false;
    s.showsRectangleCross = true;
    saveShapeToolDefaults(d, s);
    EXPECT_EQ(d.stringForKey(K::lastLineColor), QStringLiteral("#0000FFFF"));
    EXPECT_EQ(d.stringForKey(K::lastFillColor), QStringLiteral("#FF7F00FF"));
    EXPECT_EQ(d.object(K::showsArrowhead), QVariant(false));
    const ShapeToolDefaults back = loadShapeToolDefaults(d);
    EXPECT_EQ(back.lineWidth, 6);
    EXPECT_EQ(back.color, s.color);
    EXPECT_EQ(back.blur, 8);
    EXPECT_EQ(back.pixelation, 9);
    EXPECT_EQ(back.stamp, QStringLiteral("heart"));
    EXPECT_TRUE(back.fill && back.hasBorder && back.showsRectangleCross);
    EXPECT_FALSE(back.showsArrowhead);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    s.color = Rgba{nan, 0, 0, 1};
    s.lineWidth = 3;
    saveShapeToolDefaults(d, s);
    EXPECT_EQ(d.stringForKey(K::lastLineColor), QStringLiteral("#0000FFFF")); // kept
    EXPECT_EQ(d.doubleForKey(K::lastLineWidth), 3); // the rest is still written

    saveEnumerationFillColor(d, Rgba{0, 1, 0, 1});
    EXPECT_EQ(loadEnumerationFillColor(d), (Rgba{0, 1, 0, 1}));
    saveEnumerationFillColor(d, Rgba{nan, 0, 0, 0});
    EXPECT_EQ(d.stringForKey(K::enumFillColor), QStringLiteral("#00FF00FF"));

    TextToolDefaults t{QStringLiteral("DejaVu Serif"), 24, true, false, TextAlignment::center};
    saveTextToolDefaults(d, t);
    EXPECT_EQ(d.stringForKey(K::textAlignment), QStringLiteral("center"));
    const TextToolDefaults tb = loadTextToolDefaults(d);
    EXPECT_EQ(tb.fontFamily, t.fontFamily);
    EXPECT_EQ(tb.fontSize, 24);
    EXPECT_TRUE(tb.bold);
    EXPECT_EQ(tb.alignment, TextAlignment::center);
}

// Raw values of the choice enumerations: every case's string turns back into that case, and only
// the exact string does.
#include "annotation/canvas/GradientType.h"
#include "annotation/model/Enumerations.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

template <typename E> void expectRoundTrip(int count) {
    const QList<E> cases = allCases<E>();
    ASSERT_EQ(cases.size(), count);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(int(cases.at(i)), i);
        EXPECT_EQ(fromRawValue<E>(rawValue(cases.at(i))), cases.at(i))
            << rawValue(cases.at(i)).toStdString();
    }
}

} // namespace

TEST(Enumerations, EveryRawValueNamesItsOwnCase) {
    expectRoundTrip<Tool>(16);
    expectRoundTrip<ZoomOption>(6);
    expectRoundTrip<CropLockMode>(3);
    expectRoundTrip<ImageClipShape>(2);
    expectRoundTrip<TextVerticalAlignment>(3);
    expectRoundTrip<ArrowheadStyle>(3);
    expectRoundTrip<TextAlignment>(3);
    expectRoundTrip<GradientType>(68);
}

TEST(Enumerations, OnlyTheWholeCaseSensitiveStringMatches) {
    struct Case {
        const char* text;
        std::optional<int> tool, zoom, vertical, arrowhead, backdrop;
    };
    const std::nullopt_t no = std::nullopt;
    const Case cases[] = {
        {"Rectangle", int(Tool::rectangle), no, no, no, no},
        {"rectangle", no, no, no, no, no},
        {"Pointer", int(Tool::pointer), no, no, no, no},
        {"Background", int(Tool::background), no, no, no, no},
        {"100%", no, int(ZoomOption::one), no, no, no},
        {"100 %", no, no, no, no, no},
        {"100", no, no, no, no, no},
        {"Fit to canvas", no, int(ZoomOption::fit), no, no, no},
        {"fit to canvas", no, no, no, no, no},
        {"Fit to Canvas", no, no, no, no, no},
        {"center", no, no, int(TextVerticalAlignment::center), no, no},
        {"Center", no, no, no, no, no},
        {" center", no, no, no, no, no},
        {"none", no, no, no, int(ArrowheadStyle::none), no},
        {"filled", no, no, no, int(ArrowheadStyle::filled), no},
        {"linearSunrise", no, no, no, no, int(GradientType::linearSunrise)},
        {"LinearSunrise", no, no, no, no, no},
        {"linearSunrise ", no, no, no, no, no},
        {"customColor", no, no, no, no, int(GradientType::customColor)},
        {"", no, no, no, no, no},
    };
    const auto asInt = [](auto v) -> std::optional<int> {
        return v ? std::optional<int>(int(*v)) : std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(asInt(fromRawValue<Tool>(text)), c.tool);
        EXPECT_EQ(asInt(fromRawValue<ZoomOption>(text)), c.zoom);
        EXPECT_EQ(asInt(fromRawValue<TextVerticalAlignment>(text)), c.vertical);
        EXPECT_EQ(asInt(fromRawValue<ArrowheadStyle>(text)), c.arrowhead);
        EXPECT_EQ(asInt(fromRawValue<GradientType>(text)), c.backdrop);
    }
}

TEST(Enumerations, ToolPositionsAndBackdropOrderAreFixed) {
    // Other code selects tools by position: rectangle, circle, arrow, highlight, magnify.
    EXPECT_EQ(int(Tool::rectangle), 7);
    EXPECT_EQ(int(Tool::arrow), 9);
    EXPECT_EQ(int(Tool::highlight), 12);
    EXPECT_EQ(int(Tool::magnify), 13);
    EXPECT_EQ(rawValue(Tool::enumeration), QStringLiteral("Enumeration"));
    const QList<GradientType> backdrops = allCases<GradientType>();
    EXPECT_EQ(rawValue(backdrops.first()), QStringLiteral("linearSunrise"));
    EXPECT_EQ(rawValue(backdrops.at(36)), QStringLiteral("wallpaper"));
    EXPECT_EQ(rawValue(backdrops.at(38)), QStringLiteral("colorBlack"));
    EXPECT_EQ(rawValue(backdrops.last()), QStringLiteral("customColor"));
}

TEST(Enumerations, ZoomScalesAndCropTitles) {
    EXPECT_EQ(zoomScale(ZoomOption::quarter), 0.25);
    EXPECT_EQ(zoomScale(ZoomOption::one), 1.0);
    EXPECT_EQ(zoomScale(ZoomOption::fit), std::nullopt);
    EXPECT_EQ(zoomScale(ZoomOption::custom), std::nullopt);
    EXPECT_EQ(cropLockModeTitle(CropLockMode::aspect), QStringLiteral("Aspect"));
    EXPECT_EQ(rawValue(CropLockMode::aspect), QStringLiteral("aspect"));
}

TEST(CropAspectPreset, PresetsAndTheirEquality) {
    const QList<CropAspectPreset>& presets = CropAspectPreset::presets();
    ASSERT_EQ(presets.size(), 7);
    EXPECT_EQ(presets.first().id, QStringLiteral("orig"));
    EXPECT_EQ(presets.first().label, QStringLiteral("Original"));
    EXPECT_EQ(presets.first().ratio, std::nullopt);
    EXPECT_EQ(presets.at(2).ratio, 4.0 / 3.0);
    EXPECT_EQ(presets.last().ratio, 0.5625);
    // The image's own ratio, undefined for an image of height 0.
    EXPECT_EQ(presets.first().ratioForImage(800, 600), 800.0 / 600.0);
    EXPECT_EQ(presets.first().ratioForImage(800, 0), std::nullopt);
    EXPECT_EQ(presets.at(3).ratioForImage(800, 0), 1.5);
    // An absent ratio differs from every present one.
    const CropAspectPreset a{QStringLiteral("x"), QStringLiteral("x"), 1.5};
    const CropAspectPreset b{QStringLiteral("x"), QStringLiteral("x"), std::nullopt};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, (CropAspectPreset{QStringLiteral("x"), QStringLiteral("x"), 1.5}));
}

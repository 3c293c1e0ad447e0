// The editor's starting state from the stored settings, the tool and backdrop steps, and the
// settings read and written on every access.
#include "EditorFixture.h"
#include "annotation/model/SettingsKeys.h"

using namespace sv;
namespace K = sv::SettingsKeys;

using EditorState_ = test::EditorFixture;

TEST_F(EditorState_, ANewEditorStartsFromTheInputImage) {
    const auto e = makeEditor(320, 200);
    EXPECT_EQ(e->originalImageSize, QSizeF(320, 200));
    EXPECT_FALSE(e->nsImage.isNull());
    // One picture serves as the image, its displayed form and the effect source.
    EXPECT_EQ(e->nsImage.cacheKey(), e->image.cacheKey());
    ASSERT_TRUE(e->underlyingCIImage);
    EXPECT_EQ(e->underlyingCIImage->cacheKey(), e->nsImage.cacheKey());
    EXPECT_EQ(e->selectedTool, Tool::pointer);
    EXPECT_EQ(e->cropAspectPresetID, QStringLiteral("1:1"));
    EXPECT_EQ(e->selectedZoomOption, ZoomOption::one);
    EXPECT_TRUE(e->undoStack.isEmpty() && e->redoStack.isEmpty());
    EXPECT_TRUE(e->autoRedactMatchOptions.anyEnabled());

    const EditorState none(QImage(), {}, QString(), false, &defaults);
    EXPECT_FALSE(none.underlyingCIImage);
}

TEST_F(EditorState_, TheAutoRedactionSettingsAreReadWhenTheEditorOpens) {
    defaults.setData(K::autoRedactMatchOptions, R"({"creditCard": false, "urls": false})");
    defaults.setData(K::autoRedactCustomRules,
                     R"([{"id": "5b0e1f0c-3c1d-4f7a-9b3e-6a8d2c4e1f00", "title": "Ticket",
                          "pattern": "T-\\d+", "isEnabled": false}])");
    const auto e = makeEditor(32, 20);
    EXPECT_FALSE(e->autoRedactMatchOptions.creditCard);
    EXPECT_FALSE(e->autoRedactMatchOptions.urls);
    EXPECT_TRUE(e->autoRedactMatchOptions.phoneNumbers);
    ASSERT_EQ(e->autoRedactCustomRules.size(), 1);
    EXPECT_EQ(e->autoRedactCustomRules.first().title, QStringLiteral("Ticket"));
    EXPECT_EQ(e->autoRedactCustomRules.first().pattern, QStringLiteral("T-\\d+"));
    EXPECT_FALSE(e->autoRedactCustomRules.first().isEnabled);
}

TEST_F(EditorState_, StoredValuesAndTheirFallbacks) {
    struct Case {
        QString key;
        QVariant stored;
        std::function<bool(const EditorState&)> holds;
        const char* what;
    };
    const QList<Case> cases{
        {K::lastPixelation, 3.0, [](auto& e) { return e.defaultPixelation == 5; }, "pixelation 3"},
        {K::lastBlur, 9.0, [](auto& e) { return e.defaultPixelation == 5; }, "blur not read"},
        {K::imageOpacity, 0.0, [](auto& e) { return e.defaultImageOpacity == 1; }, "opacity 0"},
        {K::imageOpacity, 0.4, [](auto& e) { return e.defaultImageOpacity == 0.4; }, "0.4"},
        {K::textFontSize, 0.0, [](auto& e) { return e.defaultTextSize == 16; }, "font size 0"},
        {K::lastMagnification, -1.0, [](auto& e) { return e.defaultMagnification == 2; }, "-1"},
        {K::highlightShape, QStringLiteral("Circle"),
         [](auto& e) { return e.defaultHighlightShape == ImageClipShape::rectangle; }, "Circle"},
        {K::highlightShape, QStringLiteral("circle"),
         [](auto& e) { return e.defaultHighlightShape == ImageClipShape::circle; }, "circle"},
        {K::textVerticalAlignment, QStringLiteral("bottom"),
         [](auto& e) { return e.defaultTextVerticalAlignment == TextVerticalAlignment::bottom; },
         "bottom"},
        {K::tailArrowhead, QStringLiteral("Filled"),
         [](auto& e) { return e.defaultTailArrowhead == ArrowheadStyle::none; }, "Filled"},
        {K::textBackgroundColor, QStringLiteral("#000000"),
         [](auto& e) { return e.defaultTextBackgroundColor == colors::black; }, "black"},
        {K::textBackgroundColor, QStringLiteral("black"),
         [](auto& e) { return e.defaultTextBackgroundColor == colors::white; }, "unreadable"},
        {K::markerColor, QStringLiteral("#12"),
         [](auto& e) { return e.defaultMarkerColor == EditorState::markerYellow(); }, "marker"},
        {K::textFontFamily, QStringLiteral("DejaVu Sans"),
         [](auto& e) { return e.defaultFontFamily == QStringLiteral("DejaVu Sans"); }, "family"},
        {K::textFontUnderline, true, [](auto& e) { return e.defaultFontUnderline; }, "underline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.setObject(c.key, c.stored);
        EXPECT_TRUE(c.holds(*makeEditor(10, 10)));
        defaults.remove(c.key);
    }
}

TEST_F(EditorState_, TheTipFallsBackOnTheArrowheadFlag) {
    EXPECT_EQ(makeEditor(10, 10)->defaultTipArrowhead, ArrowheadStyle::open);
    defaults.setBool(K::showsArrowhead, false);
    EXPECT_EQ(makeEditor(10, 10)->defaultTipArrowhead, ArrowheadStyle::none);
    defaults.setString(K::tipArrowhead, QStringLiteral("filled"));
    EXPECT_EQ(makeEditor(10, 10)->defaultTipArrowhead, ArrowheadStyle::filled);
    defaults.setBool(K::showsArrowhead, true);
    defaults.setString(K::tipArrowhead, QStringLiteral("none"));
    EXPECT_EQ(makeEditor(10, 10)->defaultTipArrowhead, ArrowheadStyle::none); // a real case
}

TEST_F(EditorState_, SelectingAToolDropsTheSelectionOnlyWhenTheToolChanges) {
    const auto e = makeEditor(10, 10);
    e->selectedAnnotationID = QUuid::createUuid();
    e->selectedTool = Tool::pointer;
    e->selectTool(Tool::pointer);
    EXPECT_TRUE(e->selectedAnnotationID);
    EXPECT_EQ(defaults.stringForKey(K::lastTool), QStringLiteral("Pointer"));
    e->selectedTool = Tool::highlight;
    e->selectTool(Tool::pointer);
    EXPECT_FALSE(e->selectedAnnotationID);
    EXPECT_EQ(defaults.stringForKey(K::lastTool), QStringLiteral("Highlight"));
}

TEST_F(EditorState_, ChoosingABackdropTakesTheSavedPaddingAndRadii) {
    const auto e = makeEditor(10, 10);
    e->backgroundInnerCornerRadius = 7;
    e->setSelectedBackground(GradientType::colorWhite);
    EXPECT_EQ(e->backgroundPadding, 50); // a stored 0 gives 50
    EXPECT_EQ(e->backgroundCornerRadius, 20);
    EXPECT_EQ(e->backgroundInnerCornerRadius, 0);
    EXPECT_EQ(e->lastBackground(), QStringLiteral("colorWhite"));

    e->setSavedBackgroundPadding(12);
    e->setSavedBackgroundRadius(4);
    e->setSavedBackgroundInnerRadius(3);
    e->setSelectedBackground(GradientType::neon);
    EXPECT_EQ(e->backgroundPadding, 12);
    EXPECT_EQ(e->backgroundCornerRadius, 4);
    EXPECT_EQ(e->backgroundInnerCornerRadius, 3);

    e->setSelectedBackground(std::nullopt);
    EXPECT_EQ(e->backgroundPadding, 0);
    EXPECT_EQ(e->backgroundCornerRadius, 0);
    EXPECT_EQ(e->backgroundInnerCornerRadius, 3); // kept
    EXPECT_EQ(defaults.stringForKey(K::backgroundLast), QString());
    EXPECT_TRUE(defaults.contains(K::backgroundLast));
}

TEST_F(EditorState_, StoredSettingsAreSharedByEveryEditor) {
    const auto a = makeEditor(10, 10);
    const auto b = makeEditor(10, 10);
    EXPECT_EQ(a->highlightDim(), 0.6);
    EXPECT_TRUE(a->introVisible());
    EXPECT_TRUE(a->snappingEnabled());
    EXPECT_EQ(a->savedBackgroundRadius(), 20);
    a->setHighlightDim(0.25);
    a->setSnappingEnabled(false);
    a->setIntroVisible(false);
    EXPECT_EQ(b->highlightDim(), 0.25);
    EXPECT_FALSE(b->snappingEnabled());
    EXPECT_FALSE(b->introVisible());
    EXPECT_EQ(defaults.doubleForKey(K::highlightDim), 0.25);

    // A value of another kind reads as the default.
    defaults.setString(K::highlightDim, QStringLiteral("0.3"));
    defaults.setString(K::snappingEnabled, QStringLiteral("no"));
    defaults.setString(K::backgroundRadius, QStringLiteral("8"));
    defaults.setData(K::backgroundLast, QByteArray("colorRed"));
    EXPECT_EQ(b->highlightDim(), 0.6);
    EXPECT_TRUE(b->snappingEnabled());
    EXPECT_EQ(b->savedBackgroundRadius(), 20);
    EXPECT_EQ(b->lastBackground(), QString());
    defaults.setInteger(K::snappingEnabled, 0);
    EXPECT_FALSE(b->snappingEnabled());
}

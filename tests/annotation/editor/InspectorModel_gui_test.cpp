// The inspector without a display: which rows each tool shows, what an edit writes to the
// selected item, to the defaults and to the stored keys, the stored defaults of the shown rows,
// and the point-size field's reading of what was typed.
#include "EditorFixture.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/FontSizeText.h"
#include "annotation/editor/InspectorBindings.h"
#include "annotation/editor/InspectorModel.h"
#include "annotation/model/SettingsKeys.h"

using namespace sv;
using namespace sv::test;

namespace K = sv::SettingsKeys;

namespace {

class InspectorModelTest : public EditorFixture {
protected:
    void SetUp() override {
        auto e = makeEditor(800, 600);
        e->setSnappingEnabled(false);
        m_vm = std::make_unique<AnnotationViewModel>(std::move(e), AnnotationViewModel::Upload());
        m_vm->prepareInitialView({1400, 900});
        m_inspector = std::make_unique<InspectorModel>(m_vm.get());
    }
    EditorState& editor() { return m_vm->editor(); }
    void tool(Tool t) { m_vm->chooseTool(t); }
    // Adds the item and selects it (its tool becomes the current one).
    QUuid select(ShapeAnnotation item) {
        m_vm->edit([&item](EditorState& e) {
            e.annotations.append(item);
            selectAnnotation(e, item);
        });
        return item.id;
    }
    void set(const QString& name, const QVariant& value) {
        ASSERT_EQ(m_inspector->set(name, value), QString()) << name.toStdString();
    }
    const ShapeAnnotation& item(qsizetype i = 0) { return editor().annotations.at(i); }
    QVariant stored(const QString& key) { return defaults.object(key); }

    std::unique_ptr<AnnotationViewModel> m_vm;
    std::unique_ptr<InspectorModel> m_inspector;
};

ShapeAnnotation ofKind(Tool t) {
    return ShapeAnnotation{.shape = t, .origin = {100, 100}, .size = {80, 60}};
}

} // namespace

TEST_F(InspectorModelTest, EachToolShowsItsRowsInOrder) {
    const std::vector<std::pair<Tool, QString>> table = {
        {Tool::pointer, ""},
        {Tool::crop, ""},
        {Tool::blur, "Configuration,Blur"},
        {Tool::pixelate, "Configuration,Pixelation"},
        {Tool::text, "Configuration,Font,Size,Style,Align,V. Align,Background,Color,Shadow"},
        {Tool::enumeration, "Configuration,Fill,Reset Number"},
        {Tool::stamp, "Configuration,Stamp,Color,Shadow"},
        {Tool::rectangle, "Configuration,Line Width,Line Color,Fill,White outline,Cross,Shadow"},
        {Tool::circle, "Configuration,Line Width,Line Color,Fill,White outline,Shadow"},
        {Tool::arrow, "Configuration,Line Width,Line Color,White outline,Tail,Tip,Shadow"},
        {Tool::pen, "Configuration,Line Width,Line Color,White outline,Shadow"},
        {Tool::marker, "Configuration,Color"},
        {Tool::highlight, "Configuration,Line Width,Line Color,White outline,Shape,Dim,Shadow"},
        {Tool::magnify, "Configuration,Line Width,Line Color,White outline,Zoom,Shadow"},
        // The picture's own controls, reached by selecting a picture item.
        {Tool::image, "Configuration,White outline,Image,Clip Shape,Opacity,Shadow"},
        {Tool::background, "Configuration"},
    };
    for (const auto& [t, rows] : table) {
        tool(t);
        EXPECT_EQ(m_inspector->rowNames().join(u','), rows) << rawValue(t).toStdString();
        EXPECT_EQ(m_inspector->shown(), t != Tool::pointer);
        EXPECT_EQ(m_inspector->autoRedactSlotShown(), t == Tool::blur || t == Tool::pixelate);
        EXPECT_EQ(m_inspector->cropSlotShown(), t == Tool::crop);
        EXPECT_EQ(m_inspector->backgroundSlotShown(), t == Tool::background);
    }
}

TEST_F(InspectorModelTest, RangesStepsAndTheSlidersOwnRule) {
    struct Case {
        Tool tool;
        const char* control;
        double min, max, step;
        double typed, lands;
    };
    const std::vector<Case> table = {
        {Tool::rectangle, "Line Width", 2, 10, 1, 6.4, 6},
        {Tool::rectangle, "Line Width", 2, 10, 1, 0, 2},
        {Tool::highlight, "Line Width", 0, 10, 1, 0, 0},
        {Tool::blur, "Blur", 0, 25, 5, 12, 10},
        {Tool::pixelate, "Pixelation", 0, 25, 5, 99, 25},
        {Tool::magnify, "Zoom", 1.1, 3.6, 0.5, 2, 2.1},
        {Tool::highlight, "Dim", 0, 1, 0.1, 0.33, 0.3},
        {Tool::image, "Opacity", 0.05, 1, 0.05, 0, 0.05},
    };
    for (const Case& c : table) {
        tool(c.tool);
        const QString name = QString::fromLatin1(c.control);
        const InspectorControl* control = m_inspector->control(name);
        ASSERT_TRUE(control) << c.control;
        EXPECT_EQ(control->minimum, c.min) << c.control;
        EXPECT_EQ(control->maximum, c.max) << c.control;
        EXPECT_DOUBLE_EQ(control->step, c.step) << c.control;
        set(name, c.typed);
        EXPECT_NEAR(m_inspector->control(name)->value.toDouble(), c.lands, 1e-9) << c.control;
    }
    // The opacity's caption is truncated, not rounded.
    set(QStringLiteral("Opacity"), 0.05);
    EXPECT_EQ(m_inspector->control(QStringLiteral("Opacity"))->valueText, "5%");
    editor().defaultImageOpacity = 0.579;
    m_inspector->refresh();
    EXPECT_EQ(m_inspector->control(QStringLiteral("Opacity"))->valueText, "57%");
}

TEST_F(InspectorModelTest, AnEditReachesTheSelectedItemAndTheDefaultWithoutAnUndoEntry) {
    const QUuid id = select(rect(10, 10, 100, 50));
    m_vm->edit([](EditorState& e) { e.pushUndoSnapshot(); });
    const qsizetype undo = editor().undoStack.size();
    set(QStringLiteral("Line Width"), 6);
    EXPECT_EQ(item().lineWidth, 6);
    EXPECT_EQ(editor().defaultLineWidth, 6);
    EXPECT_EQ(stored(K::lastLineWidth).toDouble(), 6);
    set(QStringLiteral("Line Color"), QStringLiteral("#00FF00"));
    EXPECT_EQ(item().borderColor, colors::green);
    EXPECT_EQ(stored(K::lastLineColor).toString(), "#00FF00FF");
    set(QStringLiteral("Cross"), true);
    EXPECT_TRUE(item().showsRectangleCross);
    EXPECT_EQ(stored(K::showsRectangleCross).toBool(), true);
    EXPECT_EQ(editor().undoStack.size(), undo);
    EXPECT_EQ(editor().selectedAnnotationID, id);

    // With nothing selected only the default changes.
    m_vm->edit([](EditorState& e) { e.selectedAnnotationID.reset(); });
    set(QStringLiteral("Line Width"), 9);
    EXPECT_EQ(item().lineWidth, 6);
    EXPECT_EQ(editor().defaultLineWidth, 9);
    EXPECT_EQ(stored(K::lastLineWidth).toDouble(), 9);
}

TEST_F(InspectorModelTest, FillWellFollowsTheFillSwitch) {
    tool(Tool::rectangle);
    EXPECT_FALSE(m_inspector->control(QStringLiteral("Fill color"))->enabled);
    EXPECT_NE(m_inspector->setColor(QStringLiteral("Fill color"), colors::blue), QString());
    set(QStringLiteral("Fill"), QStringLiteral("on"));
    EXPECT_TRUE(m_inspector->control(QStringLiteral("Fill color"))->enabled);
    EXPECT_EQ(m_inspector->setColor(QStringLiteral("Fill color"), colors::blue), QString());
    EXPECT_EQ(editor().defaultFillColor, colors::blue);
    EXPECT_EQ(stored(K::lastFill).toBool(), true);
    EXPECT_EQ(stored(K::lastFillColor).toString(), "#0000FFFF");
}

TEST_F(InspectorModelTest, TextSettingsBlockOnlyForATextItem) {
    tool(Tool::text);
    set(QStringLiteral("Font"), QStringLiteral("Courier New"));
    set(QStringLiteral("Size"), QStringLiteral("30"));
    set(QStringLiteral("Bold"), true);
    EXPECT_EQ(editor().defaultFontFamily, "Courier New");
    EXPECT_EQ(editor().defaultTextSize, 30);
    for (const QString& key :
         {K::textFontFamily, K::textFontSize, K::textFontBold, K::textFontItalic, K::textAlignment})
        EXPECT_FALSE(defaults.contains(key)) << key.toStdString();

    select(ofKind(Tool::text));
    set(QStringLiteral("Font"), QStringLiteral("System"));
    EXPECT_EQ(item().fontFamily, QString());
    EXPECT_EQ(stored(K::textFontFamily).toString(), QString());
    EXPECT_TRUE(defaults.contains(K::textFontFamily));
    EXPECT_EQ(stored(K::textFontSize).toDouble(), 30);
    EXPECT_EQ(stored(K::textFontBold).toBool(), true);
    EXPECT_EQ(stored(K::textFontItalic).toBool(), false);
    EXPECT_EQ(stored(K::textAlignment).toString(), "leading");

    // Underline, vertical alignment and the background have keys of their own.
    defaults.remove(K::textFontSize);
    set(QStringLiteral("Underline"), true);
    set(QStringLiteral("V. Align"), QStringLiteral("bottom"));
    set(QStringLiteral("Background"), true);
    EXPECT_TRUE(item().fontUnderline);
    EXPECT_EQ(stored(K::textFontUnderline).toBool(), true);
    EXPECT_EQ(stored(K::textVerticalAlignment).toString(), "bottom");
    EXPECT_EQ(stored(K::textBackgroundEnabled).toBool(), true);
    EXPECT_FALSE(defaults.contains(K::textFontSize));
    // The background well shows only while the background is on.
    EXPECT_TRUE(m_inspector->control(QStringLiteral("Background color")));
    set(QStringLiteral("Background"), false);
    EXPECT_FALSE(m_inspector->control(QStringLiteral("Background color")));
}

TEST_F(InspectorModelTest, TheSizeFieldReadsADecimalNumber) {
    tool(Tool::text);
    const std::vector<std::pair<QString, double>> table = {
        {"24", 24},
        {"12.5", 13},
        {"350", 200},
        {"3", 6},
        {"0", 6},
        {"12pt", 12},
        {" 18 ", 18},
        {"-20", 20},
        {"abc", 20},
        {"", 20},
        {"1234567890123456789012345", 20},
    };
    for (const auto& [typed, size] : table) {
        set(QStringLiteral("Size"), typed);
        EXPECT_EQ(editor().defaultTextSize, size) << typed.toStdString();
        EXPECT_EQ(m_inspector->control(QStringLiteral("Size"))->value.toString(),
                  fontSizeText(size));
    }
    // The user's locale first, then a point.
    EXPECT_EQ(fontSizeFromText(QStringLiteral("12,5"), QLocale(QLocale::German)), 13);
    EXPECT_EQ(fontSizeFromText(QStringLiteral("12.5"), QLocale(QLocale::German)), 13);
    EXPECT_EQ(fontSizeFromText(QStringLiteral("12.5"), QLocale::c()), 13);
    EXPECT_EQ(fontSizeFromText(QStringLiteral("pt"), QLocale::c()), std::nullopt);
    // The stepper keeps to 6…200.
    set(QStringLiteral("Size stepper"), 250);
    EXPECT_EQ(editor().defaultTextSize, 200);
}

TEST_F(InspectorModelTest, TipStyleSetsTheArrowheadAndIsStored) {
    const QUuid id = select(ofKind(Tool::arrow));
    set(QStringLiteral("Tip"), QStringLiteral("none"));
    EXPECT_EQ(item().tipArrowhead, ArrowheadStyle::none);
    EXPECT_FALSE(item().showsArrowhead);
    EXPECT_FALSE(editor().defaultShowsArrowhead);
    EXPECT_EQ(stored(K::tipArrowhead).toString(), "none");
    EXPECT_EQ(stored(K::showsArrowhead).toBool(), false);
    set(QStringLiteral("Tip"), QStringLiteral("filled"));
    EXPECT_TRUE(item().showsArrowhead);
    EXPECT_EQ(stored(K::showsArrowhead).toBool(), true);
    // The tail writes both styles and the shape-tool keys.
    defaults.remove(K::tipArrowhead);
    defaults.remove(K::lastLineWidth);
    set(QStringLiteral("Tail"), QStringLiteral("open"));
    EXPECT_EQ(item().tailArrowhead, ArrowheadStyle::open);
    EXPECT_EQ(stored(K::tailArrowhead).toString(), "open");
    EXPECT_EQ(stored(K::tipArrowhead).toString(), "filled");
    EXPECT_TRUE(defaults.contains(K::lastLineWidth));
    EXPECT_EQ(editor().selectedAnnotationID, id);
    EXPECT_NE(m_inspector->set(QStringLiteral("Tip"), QStringLiteral("round")), QString());
}

TEST_F(InspectorModelTest, KindsThatDoNotFitEditTheDefaultOnly) {
    select(rect(10, 10, 50, 50));
    EditorState& e = editor();
    // The marker colour follows a marker only, and stores its key on both paths.
    inspector::markerColorBinding(e).set(colors::blue);
    EXPECT_EQ(e.defaultMarkerColor, colors::blue);
    EXPECT_EQ(item().borderColor, colors::red);
    EXPECT_EQ(stored(K::markerColor).toString(), "#0000FFFF");
    // Text settings on a rectangle: the default, and no text key.
    inspector::fontSizeBinding(e).set(40);
    EXPECT_EQ(e.defaultTextSize, 40);
    EXPECT_EQ(item().textSize, 16);
    EXPECT_FALSE(defaults.contains(K::textFontSize));
    // Every kind takes the zoom, and the zoom is stored.
    inspector::magnificationBinding(e).set(3.1);
    EXPECT_EQ(item().magnification, 3.1);
    EXPECT_EQ(stored(K::lastMagnification).toDouble(), 3.1);

    // An id nothing carries is no selection; two items with the id: the first is edited.
    e.selectedAnnotationID = QUuid::createUuid();
    inspector::lineWidthBinding(e).set(7);
    EXPECT_EQ(item().lineWidth, 2);
    ShapeAnnotation twin = item();
    e.annotations.append(twin);
    e.selectedAnnotationID = twin.id;
    inspector::lineWidthBinding(e).set(5);
    EXPECT_EQ(item(0).lineWidth, 5);
    EXPECT_EQ(item(1).lineWidth, 2);
    // A binding made before the item went drops its write.
    const Binding<double> stale = inspector::lineWidthBinding(e);
    e.annotations.clear();
    stale.set(9);
    EXPECT_TRUE(e.annotations.isEmpty());
}

TEST_F(InspectorModelTest, DefaultPathsStoreOnlyTheirOwnKeys) {
    tool(Tool::magnify);
    set(QStringLiteral("Zoom"), 2.6);
    EXPECT_EQ(stored(K::lastMagnification).toDouble(), 2.6);
    tool(Tool::image);
    set(QStringLiteral("Opacity"), 0.5);
    set(QStringLiteral("Clip Shape"), QStringLiteral("circle"));
    EXPECT_EQ(editor().defaultImageOpacity, 0.5);
    EXPECT_EQ(editor().defaultImageClipShape, ImageClipShape::circle);
    EXPECT_FALSE(defaults.contains(K::imageOpacity));
    EXPECT_FALSE(defaults.contains(K::imageClipShape));
    // On a picture item the setters store their keys.
    select(ofKind(Tool::image));
    set(QStringLiteral("Clip Shape"), QStringLiteral("rectangle"));
    set(QStringLiteral("Opacity"), 0.25);
    EXPECT_EQ(item().opacity, 0.25);
    EXPECT_EQ(stored(K::imageClipShape).toString(), "rectangle");
    EXPECT_EQ(stored(K::imageOpacity).toDouble(), 0.25);
    // The dim is stored at once.
    tool(Tool::highlight);
    set(QStringLiteral("Dim"), 0.2);
    EXPECT_NEAR(stored(K::highlightDim).toDouble(), 0.2, 1e-9);
}

TEST_F(InspectorModelTest, ShadowShowsTheNearestPresetAndWritesItExactly) {
    ShapeAnnotation r = rect(10, 10, 50, 50);
    r.shadow = 2;
    select(r);
    EXPECT_EQ(m_inspector->control(QStringLiteral("Shadow"))->value.toDouble(), 3);
    set(QStringLiteral("Shadow"), 3);
    EXPECT_EQ(item().shadow, 3);
    EXPECT_EQ(stored(K::lastShadow).toDouble(), 3);
    for (const auto& [stored, shown] :
         std::vector<std::pair<double, double>>{{1.49, 0}, {1.5, 3}, {6.49, 3}, {6.5, 10}}) {
        m_vm->edit([&stored](EditorState& e) { e.annotations.first().shadow = stored; });
        EXPECT_EQ(m_inspector->control(QStringLiteral("Shadow"))->value.toDouble(), shown);
    }
    // A pick of the value the default already holds changes the item only: nothing is stored.
    m_vm->edit([](EditorState& e) { e.annotations.first().shadow = 0; });
    defaults.remove(K::lastShadow);
    set(QStringLiteral("Shadow"), 3);
    EXPECT_EQ(item().shadow, 3);
    EXPECT_FALSE(defaults.contains(K::lastShadow));
}

TEST_F(InspectorModelTest, ARowStoresItsDefaultOnlyWhileItIsShown) {
    // Changed under the pointer tool (no inspector): not stored, not even when the row shows.
    m_vm->edit([](EditorState& e) { e.defaultShadow = 10; });
    tool(Tool::rectangle);
    EXPECT_FALSE(defaults.contains(K::lastShadow));
    // Changed elsewhere in the editor while the row shows: stored.
    m_vm->edit([](EditorState& e) { e.defaultShadow = 3; });
    EXPECT_EQ(stored(K::lastShadow).toDouble(), 3);
    // The marker's row has no stored default of the line tools.
    tool(Tool::marker);
    defaults.remove(K::lastLineWidth);
    m_vm->edit([](EditorState& e) { e.defaultLineWidth = 8; });
    EXPECT_FALSE(defaults.contains(K::lastLineWidth));
}

TEST_F(InspectorModelTest, StampButtonShowsTheDefaultAndThePickIsStored) {
    ShapeAnnotation s = ofKind(Tool::stamp);
    s.stamp = QStringLiteral("star.fill");
    select(s);
    const InspectorControl* button = m_inspector->control(QStringLiteral("Stamp"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->symbol, editor().defaultStamp);
    EXPECT_FALSE(button->options.isEmpty());
    for (const InspectorOption& o : button->options)
        EXPECT_FALSE(o.value.toString().isEmpty());
    EXPECT_EQ(m_inspector->press(QStringLiteral("Stamp")), QString());
    EXPECT_TRUE(m_inspector->stampPickerShown());
    set(QStringLiteral("Stamp"), QStringLiteral("heart.fill"));
    EXPECT_EQ(item().stamp, "heart.fill");
    EXPECT_EQ(m_inspector->control(QStringLiteral("Stamp"))->symbol, "heart.fill");
    EXPECT_EQ(stored(K::lastStamp).toString(), "heart.fill");
    EXPECT_NE(m_inspector->set(QStringLiteral("Stamp"), QStringLiteral("no.such.symbol")),
              QString());
}

TEST_F(InspectorModelTest, ResetNumberStartsTheMarkersAtOneAgain) {
    tool(Tool::enumeration);
    const auto tap = [this](QPointF at) {
        m_vm->edit([](EditorState& e) { e.selectedAnnotationID.reset(); });
        m_vm->press(at);
        m_vm->release(at);
    };
    for (int i = 0; i < 5; ++i)
        tap(QPointF(60 + 60 * i, 300));
    ASSERT_EQ(editor().annotations.size(), 5);
    EXPECT_EQ(editor().annotations.last().enumerationNumber, 5);
    const qsizetype undo = editor().undoStack.size();
    editor().defaultEnumerationFillColor = colors::blue;
    ASSERT_EQ(m_inspector->press(QStringLiteral("Reset Number")), QString());
    EXPECT_EQ(editor().undoStack.size(), undo);
    EXPECT_EQ(stored(K::enumFillColor).toString(), "#0000FFFF");
    tap(QPointF(500, 500));
    EXPECT_EQ(editor().annotations.last().enumerationNumber, 1);
    EXPECT_EQ(editor().annotations.at(4).enumerationNumber, 5);
}

TEST_F(InspectorModelTest, TheCropPanelStartsFreshEachTimeItShows) {
    EditorState& e = editor();
    e.cropRect = QRectF(10, 10, 100.5, 80.4);
    e.cropLockMode = CropLockMode::size;
    e.cropLock = CropLock::fixedSize(30, 30);
    tool(Tool::crop);
    EXPECT_EQ(e.cropLockMode, CropLockMode::free);
    EXPECT_FALSE(e.cropLock.isLocked());
    EXPECT_EQ(e.cropSizeWidth, 101);
    EXPECT_EQ(e.cropSizeHeight, 80);
    EXPECT_EQ(e.cropRect, QRectF(10, 10, 100.5, 80.4));
    // Not on later updates while it stays on screen.
    e.cropLockMode = CropLockMode::aspect;
    m_vm->edit([](EditorState&) {});
    EXPECT_EQ(e.cropLockMode, CropLockMode::aspect);
    tool(Tool::rectangle);
    tool(Tool::crop);
    EXPECT_EQ(e.cropLockMode, CropLockMode::free);
}

TEST_F(InspectorModelTest, NumberedMarkersFillIsStoredWhenItHasAColourString) {
    tool(Tool::enumeration);
    ASSERT_EQ(m_inspector->setColor(QStringLiteral("Fill"), colors::blue), QString());
    EXPECT_EQ(editor().defaultEnumerationFillColor, colors::blue);
    EXPECT_EQ(stored(K::enumFillColor).toString(), "#0000FFFF");
    // A colour without an sRGB form: the default takes it, the key keeps its value.
    const Rgba odd{std::nan(""), 0, 0, 1};
    ASSERT_EQ(m_inspector->setColor(QStringLiteral("Fill"), odd), QString());
    EXPECT_TRUE(std::isnan(editor().defaultEnumerationFillColor.red));
    EXPECT_EQ(stored(K::enumFillColor).toString(), "#0000FFFF");
    ASSERT_EQ(m_inspector->press(QStringLiteral("Reset Number")), QString());
    EXPECT_EQ(stored(K::enumFillColor).toString(), "#0000FFFF");
}

// The editor window's view model without a window: the drawing drag and the taps routed from
// canvas input, the start-up tool and zoom, the tool bar, Upload and the repaint boxes.
#include "EditorFixture.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/model/AnnotationCursorManager.h"
#include "annotation/model/SettingsKeys.h"

#include <QCoreApplication>

using namespace sv;
using namespace sv::test;

namespace {

// A gesture step: p(ress), m(ove), r(elease), c(ancel), each with keys.
struct Step {
    char kind;
    QPointF at;
    GestureModifiers keys = {};
};

QString itemsText(const EditorState& e) {
    QStringList out;
    for (const ShapeAnnotation& a : e.annotations)
        out << QStringLiteral("%1 %2,%3 %4x%5")
                   .arg(rawValue(a.shape))
                   .arg(a.origin.x())
                   .arg(a.origin.y())
                   .arg(a.size.width())
                   .arg(a.size.height());
    return out.join(u';');
}

class AnnotationViewModelTest : public EditorFixture {
protected:
    std::unique_ptr<AnnotationViewModel> makeViewModel(int width = 800, int height = 600,
                                                       AnnotationViewModel::Upload upload = {}) {
        auto e = makeEditor(width, height);
        e->setSnappingEnabled(false);
        auto vm = std::make_unique<AnnotationViewModel>(std::move(e), std::move(upload));
        vm->prepareInitialView({1400, 900});
        return vm;
    }
    static void run(AnnotationViewModel& vm, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            switch (s.kind) {
            case 'p':
                vm.press(s.at, s.keys);
                break;
            case 'm':
                vm.move(s.at, s.keys);
                break;
            case 'r':
                vm.release(s.at, s.keys);
                break;
            case 'c':
                vm.cancel();
                break;
            }
        }
    }
};

constexpr GestureModifiers shift{.shift = true};
constexpr GestureModifiers ctrl{.ctrl = true};

} // namespace

TEST_F(AnnotationViewModelTest, DrawingDragsCommitByTheirRules) {
    struct Case {
        const char* name;
        Tool tool;
        double zoom;
        std::vector<Step> steps;
        const char* items;
    };
    const std::vector<Case> cases{
        // One jump from press to release draws from the press.
        {"jump",
         Tool::rectangle,
         1,
         {{'p', {100, 100}}, {'r', {300, 200}}},
         "Rectangle 100,100 200x100"},
        {"jump at zoom 2",
         Tool::rectangle,
         2,
         {{'p', {100, 100}}, {'r', {300, 200}}},
         "Rectangle 100,100 200x100"},
        // The first motion far from the press does not move the corner.
        {"late first motion",
         Tool::rectangle,
         1,
         {{'p', {100, 100}}, {'m', {160, 140}}, {'m', {300, 200}}, {'r', {300, 200}}},
         "Rectangle 100,100 200x100"},
        {"arrow keeps its direction",
         Tool::arrow,
         1,
         {{'p', {200, 200}}, {'r', {150, 120}}},
         "Arrow 200,200 -50x-80"},
        {"rectangle normalised",
         Tool::rectangle,
         1,
         {{'p', {200, 200}}, {'r', {150, 120}}},
         "Rectangle 150,120 50x80"},
        {"click draws nothing", Tool::rectangle, 1, {{'p', {100, 100}}, {'r', {100, 100}}}, ""},
        {"under the drag threshold",
         Tool::rectangle,
         1,
         {{'p', {100, 100}}, {'r', {101, 101}}},
         ""},
        {"9 x 9", Tool::rectangle, 1, {{'p', {100, 100}}, {'r', {109, 109}}}, ""},
        {"9 x 50",
         Tool::rectangle,
         1,
         {{'p', {100, 100}}, {'r', {109, 150}}},
         "Rectangle 100,100 9x50"},
        {"shift arrow",
         Tool::arrow,
         1,
         {{'p', {100, 100}}, {'r', {140, 85}, shift}},
         "Arrow 100,100 40x0"},
        {"shift rectangle",
         Tool::rectangle,
         1,
         {{'p', {100, 100}}, {'r', {140, 85}, shift}},
         "Rectangle 100,85 15x15"},
        {"stamp square without shift",
         Tool::stamp,
         1,
         {{'p', {100, 100}}, {'r', {140, 120}}},
         "Stamp 100,100 20x20"},
        {"ctrl past the edge",
         Tool::rectangle,
         1,
         {{'p', {700, 500}}, {'r', {900, 700}, ctrl}},
         "Rectangle 700,500 200x200"},
        {"pen of one change", Tool::pen, 1, {{'p', {10, 10}}, {'r', {40, 40}}}, ""},
        {"pen of two changes",
         Tool::pen,
         1,
         {{'p', {10, 10}}, {'m', {40, 40}}, {'r', {60, 50}}},
         "Pen 10,10 0x0"},
        {"press then cancel",
         Tool::rectangle,
         1,
         {{'p', {100, 100}}, {'m', {300, 200}}, {'c', {}}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto vm = makeViewModel();
        vm->chooseTool(c.tool);
        if (c.zoom != 1)
            vm->setZoom(c.zoom);
        run(*vm, c.steps);
        const EditorState& e = vm->editor();
        EXPECT_EQ(itemsText(e), QString::fromLatin1(c.items));
        EXPECT_FALSE(e.currentDrawing.has_value());
        EXPECT_TRUE(e.activeCanvasGuides.isEmpty());
        EXPECT_EQ(e.undoStack.size(), e.annotations.size()); // one snapshot per commit
        EXPECT_FALSE(vm->pointerDown());
    }
}

TEST_F(AnnotationViewModelTest, PenStrokesStartAtThePress) {
    auto vm = makeViewModel();
    vm->chooseTool(Tool::marker);
    run(*vm, {{'p', {10, 10}}, {'m', {40, 40}}, {'m', {900, 50}}, {'r', {900, 50}}});
    const EditorState& e = vm->editor();
    ASSERT_EQ(e.annotations.size(), 1);
    const QList<QPointF> points{{10, 10}, {40, 40}, {800, 50}}; // clamped to the canvas
    EXPECT_EQ(e.annotations.first().penPoints, points);
    EXPECT_EQ(e.annotations.first().lineWidth, 24);
}

TEST_F(AnnotationViewModelTest, SelectionBlocksDrawingUntilAClickOnEmptyCanvas) {
    auto vm = makeViewModel();
    vm->chooseTool(Tool::rectangle);
    run(*vm, {{'p', {100, 100}}, {'r', {300, 200}}});
    ASSERT_TRUE(vm->editor().selectedAnnotationID.has_value());
    EXPECT_FALSE(vm->showsCanvasCrosshair());
    // A drag on empty canvas while the rectangle is selected draws nothing but drops the
    // selection; the tool stays.
    run(*vm, {{'p', {400, 300}}, {'r', {500, 400}}});
    EXPECT_EQ(vm->editor().annotations.size(), 1);
    EXPECT_FALSE(vm->editor().selectedAnnotationID.has_value());
    EXPECT_EQ(vm->editor().selectedTool, Tool::rectangle);
    EXPECT_TRUE(vm->showsCanvasCrosshair());
    // Alt at release leaves the new item unselected: the next drag draws at once.
    run(*vm, {{'p', {400, 300}}, {'r', {500, 400}, {.alt = true}}});
    EXPECT_FALSE(vm->editor().selectedAnnotationID.has_value());
    run(*vm, {{'p', {600, 300}}, {'r', {700, 400}}});
    EXPECT_EQ(vm->editor().annotations.size(), 3);
}

TEST_F(AnnotationViewModelTest, DrawingToolsDrawOverItemsAndClickThemToSelect) {
    auto vm = makeViewModel();
    vm->chooseTool(Tool::rectangle);
    run(*vm, {{'p', {100, 100}}, {'r', {300, 200}}, {'p', {700, 500}}, {'r', {700, 500}}});
    vm->chooseTool(Tool::arrow);
    // A drag that starts on the rectangle draws an arrow and leaves the rectangle in place.
    run(*vm, {{'p', {200, 200}}, {'r', {150, 120}}});
    EXPECT_EQ(itemsText(vm->editor()),
              QStringLiteral("Rectangle 100,100 200x100;Arrow 200,200 -50x-80"));
    // A click on the rectangle selects it and makes its tool the current one; with the
    // selection the item takes the drag and moves.
    vm->editor().selectedAnnotationID.reset();
    run(*vm, {{'p', {120, 110}}, {'r', {120, 110}}});
    QCoreApplication::processEvents();
    EXPECT_EQ(vm->editor().selectedAnnotationID, vm->editor().annotations.first().id);
    EXPECT_EQ(vm->editor().selectedTool, Tool::rectangle);
    run(*vm, {{'p', {120, 110}}, {'m', {150, 130}}, {'r', {150, 130}}});
    EXPECT_EQ(itemsText(vm->editor()).section(u';', 0, 0),
              QStringLiteral("Rectangle 130,120 200x100"));
    EXPECT_EQ(vm->editor().undoStack.size(), 3);
}

TEST_F(AnnotationViewModelTest, TapsPlaceTextsAndMarkersOnTheCanvas) {
    auto vm = makeViewModel();
    vm->chooseTool(Tool::text);
    run(*vm, {{'p', {795, 595}}, {'r', {795, 595}}});
    EditorState& e = vm->editor();
    ASSERT_EQ(e.annotations.size(), 1);
    const ShapeAnnotation text = e.annotations.first();
    EXPECT_EQ(text.shape, Tool::text);
    EXPECT_TRUE(QRectF(0, 0, 800, 600).contains(QRectF(text.origin, text.size)));
    EXPECT_GT(text.size.width(), 0);
    EXPECT_EQ(e.editingTextAnnotationID, text.id);
    EXPECT_TRUE(e.selectAllOnTextEdit);
    // A click that moved 8 points places nothing (the editing ends first).
    run(*vm, {{'p', {100, 100}}, {'r', {100, 100}}});
    run(*vm, {{'p', {100, 100}}, {'r', {108, 100}}});
    EXPECT_EQ(e.annotations.size(), 1);

    vm->chooseTool(Tool::enumeration);
    e.selectedAnnotationID.reset();
    e.enumerationNextNumber = 99;
    e.defaultEnumerationFillColor = Rgba{0, 0, 1, 1};
    run(*vm, {{'p', {10, 10}}, {'r', {10, 10}}});
    ASSERT_EQ(e.annotations.size(), 2);
    EXPECT_EQ(itemsText(e).section(u';', 1), QStringLiteral("Enumeration 0,0 44x44"));
    EXPECT_EQ(e.annotations.at(1).enumerationNumber, 99);
    EXPECT_EQ(e.enumerationNextNumber, 1);
    EXPECT_EQ(defaults.stringForKey(SettingsKeys::enumFillColor), QStringLiteral("#0000FFFF"));
    e.selectedAnnotationID.reset();
    run(*vm, {{'p', {400, 300}}, {'r', {400, 300}}});
    EXPECT_EQ(e.annotations.at(2).enumerationNumber, 1);
    EXPECT_EQ(e.annotations.at(2).origin, QPointF(378, 278));
}

TEST_F(AnnotationViewModelTest, AppearRestoresTheToolAndChoosesTheFirstZoom) {
    struct Case {
        const char* stored;
        int width, height;
        const char* tool;
        double zoom;
        const char* option;
    };
    const std::vector<Case> cases{
        {"Rectangle", 3000, 2000, "Rectangle", (1200.0 - 253) / 3000, "Fit to canvas"},
        {"Rectangle", 400, 300, "Rectangle", 1, "100%"},
        {"rectangle", 3000, 2000, "Pointer", 700.0 / 2000, "Fit to canvas"},
        {"", 1000, 600, "Pointer", 1, "100%"},
        {"Pointer", 1000, 700, "Pointer", 700.0 / 700, "Fit to canvas"}, // 700 > 0.9 × 700
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.width));
        defaults.setString(SettingsKeys::lastTool, QString::fromLatin1(c.stored));
        AnnotationViewModel vm(makeEditor(c.width, c.height), {});
        vm.appear({1200, 800});
        EXPECT_FALSE(vm.loaded());
        EXPECT_EQ(vm.editor().cropRect,
                  QRectF(c.width / 4.0, c.height / 4.0, c.width / 2.0, c.height / 2.0));
        QCoreApplication::processEvents();
        EXPECT_TRUE(vm.loaded());
        EXPECT_EQ(vm.toolName(), QString::fromLatin1(c.tool));
        EXPECT_DOUBLE_EQ(vm.zoom(), c.zoom);
        EXPECT_EQ(vm.zoomOptionName(), QString::fromLatin1(c.option));
        EXPECT_EQ(defaults.stringForKey(SettingsKeys::lastTool), QString::fromLatin1(c.tool));
    }
}

TEST_F(AnnotationViewModelTest, AFittedZoomFollowsTheInspector) {
    defaults.setString(SettingsKeys::lastTool, QStringLiteral("Pointer"));
    AnnotationViewModel vm(makeEditor(3000, 1000), {});
    vm.prepareInitialView({1200, 800});
    EXPECT_DOUBLE_EQ(vm.zoom(), 1200.0 / 3000);
    vm.chooseTool(Tool::blur);
    EXPECT_DOUBLE_EQ(vm.zoom(), (1200.0 - 253) / 3000);
    EXPECT_DOUBLE_EQ(vm.editor().initialZoomScale, vm.zoom());
    vm.chooseTool(Tool::pointer);
    EXPECT_DOUBLE_EQ(vm.zoom(), 1200.0 / 3000);
    // A preset stays.
    vm.chooseZoomOption(ZoomOption::half);
    vm.chooseTool(Tool::blur);
    EXPECT_DOUBLE_EQ(vm.zoom(), 0.5);
    // User zooms are bounded.
    vm.setZoom(9);
    EXPECT_DOUBLE_EQ(vm.zoom(), 2.5);
    vm.zoomBy(0.01);
    EXPECT_DOUBLE_EQ(vm.zoom(), 0.15);
    EXPECT_EQ(vm.zoomOptionName(), QStringLiteral("Custom"));
}

TEST_F(AnnotationViewModelTest, PrettyPreselectsTheLastBackdrop) {
    auto e =
        std::make_unique<EditorState>(scenePatternImage(400, 300), EditorState::UploadCallback(),
                                      QStringLiteral("shot"), true, &defaults);
    e->setLastBackground(QStringLiteral("linearSunrise"));
    AnnotationViewModel vm(std::move(e), {});
    vm.prepareInitialView({1400, 900});
    EXPECT_EQ(vm.editor().selectedTool, Tool::background);
    ASSERT_TRUE(vm.editor().selectedBackground.has_value());
    EXPECT_EQ(rawValue(*vm.editor().selectedBackground), QStringLiteral("linearSunrise"));
    EXPECT_TRUE(vm.editor().undoStack.isEmpty());
}

TEST_F(AnnotationViewModelTest, ToolBarListsFifteenToolsAndTwoDividers) {
    auto vm = makeViewModel();
    QStringList order;
    for (const auto& entry : vm->toolbar())
        order << (entry.kind == AnnotationViewModel::ToolbarEntry::Kind::divider
                      ? QStringLiteral("|")
                      : rawValue(entry.tool));
    EXPECT_EQ(order.join(u' '),
              QStringLiteral("Pointer Crop | Blur Pixelate Text Enumeration Stamp "
                             "Rectangle Circle Arrow Pen Marker Highlight "
                             "Magnify | Background"));
    EXPECT_EQ(vm->toolbar().at(0).help, QStringLiteral("Select an object, esc"));
    EXPECT_TRUE(vm->toolbar().at(0).selected);

    int toolbarChanged = 0;
    QObject::connect(vm.get(), &AnnotationViewModel::toolbarChanged,
                     [&toolbarChanged] { ++toolbarChanged; });
    vm->editor().setSelectedBackground(GradientType::linearSunrise);
    vm->editor().selectedBackground = GradientType::linearSunrise;
    const auto crop = vm->toolbar().at(1);
    EXPECT_FALSE(crop.enabled);
    EXPECT_EQ(crop.help, QStringLiteral("Remove the background before cropping."));
    vm->chooseTool(Tool::crop); // disabled
    EXPECT_EQ(vm->editor().selectedTool, Tool::pointer);
    vm->editor().selectedBackground.reset();
    vm->chooseTool(Tool::crop);
    EXPECT_EQ(vm->editor().selectedTool, Tool::crop);
    EXPECT_TRUE(vm->toolbar().at(1).enabled);
    EXPECT_TRUE(vm->toolbar().at(1).selected);
    EXPECT_EQ(toolbarChanged, 1);
}

TEST_F(AnnotationViewModelTest, UploadRunsOnceUntilItsAnswer) {
    int calls = 0;
    std::function<void(bool)> answer;
    auto vm = makeViewModel(800, 600, [&](const QImage& rendered, std::function<void(bool)> done) {
        ++calls;
        EXPECT_EQ(rendered.size(), QSize(800, 600));
        answer = std::move(done);
    });
    int closes = 0;
    QObject::connect(vm.get(), &AnnotationViewModel::closeRequested, [&closes] { ++closes; });
    ASSERT_TRUE(vm->uploadEnabled());
    vm->upload();
    EXPECT_FALSE(vm->uploadEnabled());
    vm->upload(); // a second click while the first is pending
    EXPECT_EQ(calls, 1);
    answer(false); // the upload did not start: the window stays
    EXPECT_TRUE(vm->uploadEnabled());
    EXPECT_EQ(closes, 0);
    vm->upload();
    EXPECT_EQ(calls, 2);
    answer(true);
    EXPECT_EQ(closes, 1);
    // An answer after the editor went is ignored.
    vm->upload();
    vm.reset();
    answer(true);
    EXPECT_FALSE(makeViewModel()->uploadEnabled()); // no upload: a look only
}

TEST_F(AnnotationViewModelTest, RepaintsOnlyTheDrawnBox) {
    auto vm = makeViewModel(2000, 1500);
    vm->chooseTool(Tool::rectangle);
    QList<QRectF> boxes;
    QObject::connect(vm.get(), &AnnotationViewModel::dirty,
                     [&boxes](const QRectF& r) { boxes << r; });
    vm->press({100, 100});
    vm->move({300, 200});
    vm->move({320, 220});
    ASSERT_FALSE(boxes.isEmpty());
    const QRectF last = boxes.last();
    EXPECT_TRUE(last.contains(QRectF(100, 100, 220, 120))); // the new box
    EXPECT_TRUE(last.contains(QRectF(100, 100, 200, 100))); // united with the previous one
    EXPECT_LT(last.width() * last.height(), 2000.0 * 1500 / 10);
    vm->release({320, 220});
    EXPECT_TRUE(boxes.last().contains(QRectF(100, 100, 220, 120)));
}

TEST(AnnotationWindowSize, ImageInPointsWithRoomCappedToTheScreen) {
    struct Case {
        QSize pixels;
        double scale;
        std::optional<QSize> screen;
        QSize expected;
    };
    const std::vector<Case> cases{
        {{3000, 2000}, 1, QSize(1920, 1080), {1728, 972}},
        {{400, 300}, 1, QSize(1920, 1080), {1100, 700}}, // never below the minimum
        {{1600, 1000}, 2, QSize(1920, 1080), {1300, 700}},
        {{1400, 900}, 1, std::nullopt, {1900, 1000}},
        {{3000, 2000}, 1, QSize(1024, 600), {1100, 700}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnnotationViewModel::windowContentSize(c.pixels, c.scale, c.screen), c.expected)
            << c.pixels.width() << "x" << c.pixels.height();
}

TEST_F(AnnotationViewModelTest, DisappearDropsHistoryAndTheDrawing) {
    auto vm = makeViewModel();
    vm->chooseTool(Tool::rectangle);
    run(*vm, {{'p', {100, 100}}, {'r', {300, 200}}, {'p', {400, 400}}, {'m', {500, 500}}});
    vm->disappear();
    EXPECT_TRUE(vm->editor().undoStack.isEmpty());
    EXPECT_FALSE(vm->editor().currentDrawing.has_value());
    EXPECT_EQ(vm->editor().annotations.size(), 1);
}

TEST_F(AnnotationViewModelTest, HoverRegistersTheFrontAreasCursor) {
    auto vm = makeViewModel();
    vm->chooseTool(Tool::rectangle);
    run(*vm, {{'p', {100, 100}}, {'r', {300, 200}}});
    AnnotationCursorManager& cursors = AnnotationCursorManager::shared();
    vm->hover(QPointF(200, 150));
    EXPECT_FALSE(cursors.stack().isEmpty());
    vm->hover(QPointF(600, 500)); // off every item
    EXPECT_TRUE(cursors.stack().isEmpty());
    vm->chooseTool(Tool::crop); // the crop overlay's areas instead
    vm->editor().cropRect = QRectF(100, 100, 400, 300);
    vm->hover(QPointF(300, 250));
    ASSERT_EQ(cursors.stack().size(), 1);
    vm->hover(std::nullopt);
    EXPECT_TRUE(cursors.stack().isEmpty());
}

TEST_F(AnnotationViewModelTest, PaddingIsStoredOnlyWithABackdropAndRefitsAFittedZoom) {
    AnnotationViewModel vm(makeEditor(3000, 1000), {});
    vm.prepareInitialView({1200, 800});
    const qint64 stored = vm.editor().savedBackgroundPadding();
    vm.setPadding(37.8); // no backdrop: nothing stored
    EXPECT_EQ(vm.editor().savedBackgroundPadding(), stored);
    EXPECT_DOUBLE_EQ(vm.zoom(), 1200.0 / (3000 + 2 * 37.8));
    vm.editor().setSelectedBackground(GradientType::linearSunrise);
    vm.editor().selectedBackground = GradientType::linearSunrise;
    vm.setPadding(37.8);
    EXPECT_EQ(vm.editor().savedBackgroundPadding(), 37);
    // A bigger editor alone does not refit; the next padding change fits to it. A preset stays.
    vm.resize({2400, 800});
    EXPECT_DOUBLE_EQ(vm.zoom(), 1200.0 / (3000 + 2 * 37.8));
    vm.setPadding(37.9);
    EXPECT_DOUBLE_EQ(vm.zoom(), 700.0 / (1000 + 2 * 37.9));
    vm.chooseZoomOption(ZoomOption::half);
    vm.setPadding(10);
    vm.resize({1200, 800});
    EXPECT_DOUBLE_EQ(vm.zoom(), 0.5);
}

// With the installed fonts: the box of every text holds its words.
TEST_F(AnnotationViewModelTest, TextBoxesFitTheirWordsAfterEveryChangeAndStayInThePicture) {
    using T = TextAnnotationPlacementMetrics;
    const ScopedBackingScale pinned(1);
    auto vm = makeViewModel();
    EditorState& e = vm->editor();
    // The box holds the text: laid out at the box's width, it needs no more than its height.
    const auto holds = [](const ShapeAnnotation& a) {
        const QSizeF needed =
            T::measureTextAnnotationSize(a.textContent, a.fontFamily, a.fontBold, a.fontItalic,
                                         a.textSize, a.size.width(), 1e6, a.lineWidth, a.hasBorder);
        return needed.height() <= a.size.height() + 0.5 && needed.width() <= a.size.width() + 0.5;
    };
    ShapeAnnotation text{.shape = Tool::text,
                         .origin = {40, 40},
                         .textContent = QStringLiteral("A few words to read here")};
    text.textFrameTracksContent = true;
    text.textSize = 16;
    T::fitTextAnnotationFrame(text, true, e.originalImageSize);
    e.annotations << text;
    e.selectedAnnotationID = text.id;
    const QSizeF first = text.size;
    ASSERT_TRUE(holds(text));
    struct Change {
        const char* what;
        std::function<void(ShapeAnnotation&)> change;
    };
    const Change changes[] = {
        {"bold", [](ShapeAnnotation& a) { a.fontBold = true; }},
        {"18 pt", [](ShapeAnnotation& a) { a.textSize = 18; }},
        {"italic", [](ShapeAnnotation& a) { a.fontItalic = true; }},
        {"family", [](ShapeAnnotation& a) { a.fontFamily = QStringLiteral("Courier New"); }},
        {"centred", [](ShapeAnnotation& a) { a.textAlignment = TextAlignment::center; }},
        {"text", [](ShapeAnnotation& a) { a.textContent += QStringLiteral(" and more"); }},
        {"smaller", [](ShapeAnnotation& a) { a.textSize = 10; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        vm->edit([&](EditorState& s) { c.change(*s.annotation(text.id)); });
        const ShapeAnnotation now = *e.annotation(text.id);
        EXPECT_TRUE(holds(now)) << now.size.width() << "x" << now.size.height();
        // The fit itself: fitting again changes nothing.
        ShapeAnnotation again = now;
        T::fitTextAnnotationFrame(again, true, e.originalImageSize);
        EXPECT_EQ(QRectF(again.origin, again.size), QRectF(now.origin, now.size));
    }
    EXPECT_NE(e.annotation(text.id)->size, first);
    // The stored family stays the menu's name.
    EXPECT_EQ(e.annotation(text.id)->fontFamily, QStringLiteral("Courier New"));

    // A click near the bottom right corner, then typing: every word stays in the picture.
    e.annotations.clear();
    e.selectedAnnotationID.reset();
    vm->chooseTool(Tool::text);
    run(*vm, {{'p', {760, 585}}, {'r', {760, 585}}});
    ASSERT_EQ(e.annotations.size(), 1);
    const QUuid typed = e.annotations.first().id;
    vm->editText(typed, QStringLiteral("Look here"));
    const ShapeAnnotation box = *e.annotation(typed);
    EXPECT_TRUE(QRectF(0, 0, 800, 600).contains(QRectF(box.origin, box.size)))
        << box.origin.x() << "," << box.origin.y() << " " << box.size.width() << "x"
        << box.size.height();
    EXPECT_TRUE(holds(box)) << box.size.width() << "x" << box.size.height();
}

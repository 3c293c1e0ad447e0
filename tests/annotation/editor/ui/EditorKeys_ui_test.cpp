// The editor window's keys on a display: the window's shortcuts run the view model's commands,
// and while the inline text editor has focus its editing keys stay with the text: Backspace,
// Delete, Ctrl+C, Ctrl+V and Ctrl+Z edit the text and never remove the item, Escape ends the
// editing with one undo step. The zoom bar's buttons and the snapping switch act on the model,
// and the canvas menu places pictures on empty canvas.
#include "TestEnvironment.h"
#include "annotation/canvas/ui/InlineTextEditorView.h"
#include "annotation/editor/EditorTexts.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/AnnotationZoomBar.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/FilePanel.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(SettingsKeys::lastTool);
        UserDefaults::standard().setBool(SettingsKeys::introVisible, false);
        window = new AnnotationEditorWindow(new AnnotationViewModel(
            scenePatternImage(800, 600), {}, QStringLiteral("a.png"), false));
        guard = window;
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void TearDown() override {
        if (guard)
            window->close();
        QApplication::processEvents();
    }
    EditorState& editor() { return window->model()->editor(); }
    void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    AnnotationEditorWindow* window = nullptr;
    QPointer<AnnotationEditorWindow> guard;
};

} // namespace

TEST_F(EditorWindowTest, TheInlineEditorKeepsItsEditingKeysFromTheWindow) {
    AnnotationViewModel* vm = window->model();
    vm->chooseTool(Tool::text);
    vm->press({300, 300});
    vm->release({300, 300});
    settle();
    InlineTextEditorView* text = window->canvas()->textEditor();
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->hasFocus());
    const QUuid id = *editor().editingTextAnnotationID;
    const qsizetype depth = editor().undoStack.size();

    QTest::keyClicks(text, QStringLiteral("Hello")); // the new text's "Text" is selected
    settle();
    EXPECT_EQ(editor().annotation(id)->textContent, QStringLiteral("Hello"));
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Home);
    QTest::keyClick(text, Qt::Key_Delete);
    settle();
    EXPECT_EQ(editor().annotation(id)->textContent, QStringLiteral("ell"));
    // Ctrl+C copies the text's selection, Ctrl+V pastes it back, Ctrl+Z undoes nothing.
    QApplication::clipboard()->setText(QStringLiteral("earlier"));
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ell"));
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(editor().annotation(id)->textContent, QStringLiteral("ellell"));
    EXPECT_EQ(editor().annotations.size(), 1);
    EXPECT_EQ(editor().undoStack.size(), depth);
    EXPECT_EQ(editor().editingTextAnnotationID, id);

    QTest::keyClick(text, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(editor().editingTextAnnotationID);
    EXPECT_EQ(editor().selectedTool, Tool::text); // Escape only ended the editing
    EXPECT_EQ(editor().undoStack.size(), depth + 1);
    EXPECT_FALSE(window->canvas()->textEditor());

    // With the editor gone the same keys are the window's: Delete removes the selected item.
    ASSERT_EQ(editor().selectedAnnotationID, id);
    QTest::keyClick(window->canvas(), Qt::Key_Delete);
    EXPECT_TRUE(editor().annotations.isEmpty());
    QTest::keyClick(window->canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor().annotations.size(), 1);
    QTest::keyClick(window->canvas(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(editor().selectedTool, Tool::enumeration);
}

TEST_F(EditorWindowTest, TheArrowKeysNudgeTheSelectedItemOnTheCanvas) {
    AnnotationViewModel* vm = window->model();
    vm->zoomToActualSize();
    vm->chooseTool(Tool::rectangle);
    editor().annotations << ShapeAnnotation{
        .shape = Tool::rectangle, .origin = {200, 200}, .size = {100, 60}};
    const QUuid id = editor().annotations.first().id;
    vm->chooseTool(Tool::pointer);
    settle();
    // A click on the item selects it and gives the canvas the keys.
    AnnotationCanvasWidget* canvas = window->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget({250, 230}).toPoint());
    settle();
    ASSERT_EQ(editor().selectedAnnotationID, id);
    ASSERT_TRUE(canvas->hasFocus());
    const qsizetype undo = editor().undoStack.size();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPointF origin;
    };
    // Keys in a row, without an event loop turn between them, move each time.
    const Step steps[] = {{Qt::Key_Right, {}, {210, 200}},
                          {Qt::Key_Right, {}, {220, 200}},
                          {Qt::Key_Down, Qt::ShiftModifier, {220, 250}},
                          {Qt::Key_Left, {}, {210, 250}},
                          {Qt::Key_Up, {}, {210, 240}}};
    for (const Step& step : steps) {
        QTest::keyClick(canvas, step.key, step.modifiers);
        EXPECT_EQ(editor().annotation(id)->origin, step.origin) << step.key;
    }
    EXPECT_EQ(editor().annotation(id)->size, QSizeF(100, 60));
    EXPECT_EQ(editor().undoStack.size(), undo + 5);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor().annotation(id)->origin, QPointF(210, 250));
    // Nothing selected: the keys move nothing.
    vm->handleEscape();
    vm->press({700, 550});
    vm->release({700, 550});
    settle();
    ASSERT_FALSE(editor().selectedAnnotationID);
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(editor().annotation(id)->origin, QPointF(210, 250));
}

TEST_F(EditorWindowTest, TheZoomBarFollowsAndDrivesTheZoom) {
    AnnotationZoomBar* bar = window->zoomBar();
    ASSERT_TRUE(bar);
    EXPECT_LE(bar->menu()->maximumWidth(), 120);
    const auto click = [bar](const char* name) {
        auto* button = bar->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        button->click();
    };
    click("annotationZoomActualSize");
    EXPECT_EQ(bar->menu()->currentText(), QStringLiteral("100%"));
    click("annotationZoomIn");
    EXPECT_EQ(bar->menu()->currentText(), QStringLiteral("114%"));
    EXPECT_EQ(bar->menu()->count(), 6);
    QTest::keyClick(window->canvas(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(bar->menu()->currentText(), QStringLiteral("129%"));
    bar->menu()->setCurrentIndex(2);
    Q_EMIT bar->menu()->activated(2);
    EXPECT_DOUBLE_EQ(window->model()->zoom(), 0.5);
    EXPECT_EQ(bar->menu()->count(), 5);
    click("annotationZoomOut");
    EXPECT_DOUBLE_EQ(window->model()->zoom(), 0.35);

    const bool snapping = window->model()->snappingEnabled();
    const QString help = bar->snappingSwitch()->toolTip();
    bar->snappingSwitch()->click();
    EXPECT_NE(window->model()->snappingEnabled(), snapping);
    EXPECT_NE(bar->snappingSwitch()->toolTip(), help);
    EXPECT_EQ(UserDefaults::standard().boolForKey(SettingsKeys::snappingEnabled), !snapping);
}

TEST_F(EditorWindowTest, TheCanvasMenuPlacesPicturesOnEmptyCanvasOnly) {
    const QString picture = sv::test::home() + QStringLiteral("/wide.png");
    QImage wide(2000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(picture));
    window->model()->setServices(
        {.clipboard = {}, .filePanel = std::make_shared<FixedFilePanel>(picture)});
    QApplication::clipboard()->setText(QStringLiteral("no picture"));
    QMenu* menu = window->canvasMenu({10, 10});
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QString::fromUtf8(editortexts::insertImage));
    EXPECT_EQ(actions.at(1)->text(), QString::fromUtf8(editortexts::pasteImage));
    EXPECT_FALSE(actions.at(1)->isEnabled()); // the clipboard holds no picture
    actions.at(0)->trigger();
    settle();
    ASSERT_EQ(editor().annotations.size(), 1);
    EXPECT_EQ(editor().annotations.first().shape, Tool::image);
    EXPECT_EQ(editor().annotations.first().size, QSizeF(480, 240)); // 60 % of 800 wide
    delete menu;
    // Over the picture just placed there is no menu; with a picture on the clipboard Paste is on.
    EXPECT_FALSE(window->canvasMenu({400, 300}));
    // As another program offers a picture: PNG bytes.
    auto* mime = new QMimeData;
    QFile png(picture);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    mime->setData(QStringLiteral("image/png"), png.readAll());
    QApplication::clipboard()->setMimeData(mime);
    menu = window->canvasMenu({10, 10});
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->actions().at(1)->isEnabled());
    menu->actions().at(1)->trigger();
    EXPECT_EQ(editor().annotations.size(), 2);
    delete menu;
}

TEST(EditorSheets, TheSlotsShowWhatTheFeatureInstalledAndCloseThroughTheModel) {
    UserDefaults::standard().setBool(SettingsKeys::introVisible, true);
    QList<AnnotationViewModel::Sheet> asked;
    QPointer<QWidget> intro;
    AnnotationEditorWindow::setSheetFactory(
        [&](AnnotationEditorWindow& window, AnnotationViewModel::Sheet sheet) -> QWidget* {
            asked << sheet;
            auto* content = new QWidget(&window, Qt::Sheet);
            if (sheet == AnnotationViewModel::Sheet::intro)
                intro = content;
            return content;
        });
    auto* window = new AnnotationEditorWindow(
        new AnnotationViewModel(scenePatternImage(800, 600), {}, QStringLiteral("a.png"), false));
    QPointer<AnnotationEditorWindow> guard(window);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(asked, QList<AnnotationViewModel::Sheet>{AnnotationViewModel::Sheet::intro});
    ASSERT_TRUE(intro && intro->isVisible());
    // Closing the introduction stores that it was seen; later editors do not ask for it.
    intro->close();
    QApplication::processEvents();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(SettingsKeys::introVisible));
    EXPECT_TRUE(window->model()->sheetsWanted().isEmpty());
    // The inspector opens the rule sheet and the wallpaper importer.
    AnnotationViewModel* vm = window->model();
    vm->openCustomRuleSheet(std::nullopt);
    vm->openWallpaperImporter();
    QApplication::processEvents();
    EXPECT_EQ(asked.mid(1),
              (QList<AnnotationViewModel::Sheet>{AnnotationViewModel::Sheet::customRule,
                                                 AnnotationViewModel::Sheet::wallpaperImporter}));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowFlags().testFlag(Qt::Sheet) && w->isVisible())
            w->close();
    QApplication::processEvents();
    EXPECT_FALSE(vm->editor().autoRedactCustomSheet);
    EXPECT_FALSE(vm->editor().customBackgroundFileImporterVisible);
    AnnotationEditorWindow::setSheetFactory({});
    window->close();
    QApplication::processEvents();
}

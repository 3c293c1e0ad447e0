// The editor's commands on its view model: the zoom bar's steps and menu, the snapping switch,
// the keys and the help texts naming them, Escape, the clipboard commands, delete and the
// pictures placed on the canvas from a file or the clipboard.
#include "EditorFixture.h"
#include "HugePng.h"
#include "RecordingAlerts.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/EditorTexts.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/FilePanel.h"
#include "platform/MemoryClipboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QUrl>

using namespace sv;
using namespace sv::test;

namespace {

QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

QString box(const ShapeAnnotation& a) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(a.origin.x())
        .arg(a.origin.y())
        .arg(a.size.width())
        .arg(a.size.height());
}

class EditorCommandsTest : public EditorFixture {
protected:
    void SetUp() override {
        clipboard = std::make_shared<MemoryClipboard>();
        alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(alerts);
    }
    void TearDown() override { AlertService::setShared(nullptr); }
    std::unique_ptr<AnnotationViewModel> makeViewModel(int width = 800, int height = 600,
                                                       QSizeF window = {1400, 900}) {
        auto e = makeEditor(width, height);
        e->setSnappingEnabled(false);
        auto vm =
            std::make_unique<AnnotationViewModel>(std::move(e), AnnotationViewModel::Upload{});
        vm->setServices({.clipboard = clipboard, .filePanel = {}});
        vm->prepareInitialView(window);
        return vm;
    }
    static void key(AnnotationViewModel& vm, const char* keys) {
        ASSERT_TRUE(vm.runShortcut(QKeySequence(QString::fromLatin1(keys))))
            << "no command for " << keys;
    }
    std::shared_ptr<MemoryClipboard> clipboard;
    std::shared_ptr<RecordingAlerts> alerts;
};

} // namespace

TEST_F(EditorCommandsTest, ZoomStepsAndTheMenuItemOfACustomZoom) {
    struct Case {
        double from;
        std::vector<const char*> keys;
        double zoom;
        const char* label;
    };
    const std::vector<Case> cases{
        {1.0, {"Ctrl+="}, 1.15, "114%"}, // the product is cut, not rounded
        {1.0, {"Ctrl+=", "Ctrl+="}, 1.3, "129%"},
        {1.0, {"Ctrl++"}, 1.15, "114%"},
        {1.0, {"Ctrl+-"}, 0.85, "85%"},
        {1.0, {"Ctrl+-", "Ctrl+-"}, 0.7, "70%"},
        {1.0, {"Ctrl+-", "Ctrl+-", "Ctrl+-"}, 0.55, "54%"},
        {2.45, {"Ctrl+="}, 2.5, "250%"},
        {2.45, {"Ctrl+=", "Ctrl+="}, 2.5, "250%"},
        {0.2, {"Ctrl+-"}, 0.15, "15%"},
        {0.2, {"Ctrl+-", "Ctrl+-"}, 0.15, "15%"},
        {0.4, {"Ctrl+0"}, 1.0, "100%"},
    };
    for (const Case& c : cases) {
        auto vm = makeViewModel();
        vm->setZoom(c.from);
        for (const char* k : c.keys)
            key(*vm, k);
        EXPECT_NEAR(vm->zoom(), c.zoom, 1e-9) << c.from << " " << c.keys.size();
        EXPECT_EQ(vm->zoomLabel(), QString::fromLatin1(c.label)) << c.from << " " << c.keys.size();
        // A pinch after a step starts from the zoom on screen.
        EXPECT_DOUBLE_EQ(vm->editor().initialZoomScale, vm->zoom());
    }
}

TEST_F(EditorCommandsTest, TheMenuListsThePresetsAndACustomZoomOnlyWhileItIsOn) {
    auto vm = makeViewModel();
    const auto texts = [&vm] {
        QStringList out;
        for (const auto& item : vm->zoomMenu())
            out << item.text;
        return out.join(u'|');
    };
    EXPECT_EQ(texts(), QStringLiteral("Fit to canvas|25%|50%|75%|100%"));
    vm->zoomIn();
    EXPECT_EQ(texts(), QStringLiteral("Fit to canvas|25%|50%|75%|100%|114%"));
    vm->chooseZoomOption(ZoomOption::half);
    EXPECT_EQ(texts(), QStringLiteral("Fit to canvas|25%|50%|75%|100%"));
    EXPECT_DOUBLE_EQ(vm->zoom(), 0.5);
}

TEST_F(EditorCommandsTest, FitIsUnboundedAndOnlyAChangeOfOptionRefits) {
    // A small picture in a large editor fits above the buttons' bound.
    auto vm = makeViewModel(400, 300, {1453, 900});
    vm->chooseZoomOption(ZoomOption::fit);
    EXPECT_NEAR(vm->zoom(), 800.0 / 300, 1e-9);
    EXPECT_EQ(vm->zoomLabel(), QStringLiteral("Fit to canvas"));
    // Resizing alone never refits, nor does choosing fit again.
    vm->resize({800, 600});
    EXPECT_NEAR(vm->zoom(), 800.0 / 300, 1e-9);
    vm->fitToCanvas();
    EXPECT_NEAR(vm->zoom(), 800.0 / 300, 1e-9);
    // Ctrl+0 from fit, then fit again uses the new size.
    vm->zoomToActualSize();
    EXPECT_EQ(vm->zoomLabel(), QStringLiteral("100%"));
    vm->fitToCanvas();
    EXPECT_NEAR(vm->zoom(), 500.0 / 300, 1e-9);
    EXPECT_DOUBLE_EQ(vm->editor().initialZoomScale, vm->zoom());
    // A pinch is bounded and starts from the zoom on screen.
    vm->pinch(10);
    EXPECT_DOUBLE_EQ(vm->zoom(), AnnotationViewModel::kMaxZoom);
    EXPECT_NEAR(vm->editor().initialZoomScale, 500.0 / 300, 1e-9);
}

TEST_F(EditorCommandsTest, TheSnappingSwitchFlipsTheStoredSetting) {
    auto vm = makeViewModel();
    ASSERT_FALSE(vm->snappingEnabled());
    EXPECT_EQ(vm->snappingHelp(), QString::fromUtf8(editortexts::snappingOffHelp));
    vm->toggleSnapping();
    EXPECT_TRUE(defaults.boolForKey(SettingsKeys::snappingEnabled));
    EXPECT_EQ(vm->snappingHelp(), QString::fromUtf8(editortexts::snappingOnHelp));
    vm->toggleSnapping();
    EXPECT_FALSE(defaults.boolForKey(SettingsKeys::snappingEnabled));
}

TEST_F(EditorCommandsTest, EveryToolKeySelectsTheToolWhoseHelpTextNamesIt) {
    auto vm = makeViewModel();
    int keyed = 0;
    for (Tool tool : allCases<Tool>()) {
        const QString keys = editortexts::toolShortcut(tool);
        if (keys.isEmpty())
            continue;
        ++keyed;
        ASSERT_TRUE(vm->runShortcut(QKeySequence(keys)));
        EXPECT_EQ(vm->editor().selectedTool, tool) << keys.toStdString();
        EXPECT_TRUE(editortexts::toolHelpText(tool).endsWith(QStringLiteral(", ") + keys));
    }
    EXPECT_EQ(keyed, 9); // Ctrl+1 … Ctrl+9
    key(*vm, "Ctrl+4");
    EXPECT_EQ(vm->editor().selectedTool, Tool::enumeration);
    EXPECT_EQ(editortexts::toolHelpText(Tool::stamp), QStringLiteral("Add a stamp, Ctrl+5"));
    EXPECT_EQ(editortexts::toolHelpText(Tool::pen), QStringLiteral("Draw with a pen, Ctrl+9"));
    EXPECT_EQ(editortexts::toolHelpText(Tool::enumeration),
              QStringLiteral("Add numbered marker, Ctrl+4"));
    EXPECT_EQ(editortexts::toolHelpText(Tool::marker), QStringLiteral("Highlight with a marker"));
    EXPECT_EQ(defaults.stringForKey(SettingsKeys::lastTool), QStringLiteral("Enumeration"));
}

TEST_F(EditorCommandsTest, EscapeEndsEditingThenSelectsThePointer) {
    auto vm = makeViewModel();
    EditorState& e = vm->editor();
    e.annotations << rect(100, 100, 200, 100);
    // A drawing tool with a selection: the pointer, and the selection goes.
    vm->chooseTool(Tool::rectangle);
    e.selectedAnnotationID = e.annotations.first().id;
    key(*vm, "Escape");
    EXPECT_EQ(e.selectedTool, Tool::pointer);
    EXPECT_FALSE(e.selectedAnnotationID);
    // With the pointer on, Escape keeps the selection; Ctrl+Escape acts the same.
    e.selectedAnnotationID = e.annotations.first().id;
    key(*vm, "Escape");
    key(*vm, "Ctrl+Esc");
    EXPECT_EQ(e.selectedTool, Tool::pointer);
    EXPECT_TRUE(e.selectedAnnotationID);
    // While a text is edited, Escape only ends the editing.
    vm->chooseTool(Tool::text);
    vm->press({400, 400});
    vm->release({400, 400});
    ASSERT_TRUE(e.editingTextAnnotationID);
    key(*vm, "Escape");
    EXPECT_FALSE(e.editingTextAnnotationID);
    EXPECT_EQ(e.selectedTool, Tool::text);
    key(*vm, "Escape");
    EXPECT_EQ(e.selectedTool, Tool::pointer);
}

TEST_F(EditorCommandsTest, UndoAndRedoWaitWhileATextIsEdited) {
    auto vm = makeViewModel();
    EditorState& e = vm->editor();
    vm->chooseTool(Tool::text);
    vm->press({400, 400});
    vm->release({400, 400});
    const QUuid id = *e.editingTextAnnotationID;
    vm->editText(id, QStringLiteral("Hello"));
    const qsizetype depth = e.undoStack.size();
    key(*vm, "Ctrl+Z");
    key(*vm, "Ctrl+Shift+Z");
    EXPECT_EQ(e.undoStack.size(), depth);
    EXPECT_EQ(e.annotation(id)->textContent, QStringLiteral("Hello"));
    // The finished edit is one step; undo then removes the text, then the item.
    vm->handleEscape();
    EXPECT_EQ(e.undoStack.size(), depth + 1);
    key(*vm, "Ctrl+Z");
    EXPECT_EQ(e.annotation(id)->textContent, QStringLiteral("Text"));
    key(*vm, "Ctrl+Z");
    EXPECT_FALSE(e.annotation(id));
}

TEST_F(EditorCommandsTest, CopyKeepsASelectedItemAndPastesItTenPointsOnEachTime) {
    auto vm = makeViewModel();
    EditorState& e = vm->editor();
    ShapeAnnotation stroke{.shape = Tool::pen,
                           .origin = {10, 20},
                           .penPoints = QList<QPointF>{{10, 20}, {30, 40}, {50, 20}}};
    e.annotations << stroke;
    e.selectedAnnotationID = stroke.id;
    clipboard->setText(QStringLiteral("earlier"));
    key(*vm, "Ctrl+C");
    EXPECT_EQ(clipboard->text(), QStringLiteral("earlier")); // the system clipboard untouched
    for (int i = 0; i < 3; ++i)
        key(*vm, "Ctrl+V");
    ASSERT_EQ(e.annotations.size(), 4);
    QSet<QUuid> ids;
    for (int n = 0; n <= 3; ++n) {
        const ShapeAnnotation& a = e.annotations.at(n);
        ids << a.id;
        const QPointF d(10.0 * n, 10.0 * n);
        EXPECT_EQ(a.origin, stroke.origin + d) << n;
        ASSERT_TRUE(a.penPoints);
        for (qsizetype k = 0; k < 3; ++k)
            EXPECT_EQ(a.penPoints->at(k), stroke.penPoints->at(k) + d) << n << " " << k;
    }
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(e.selectedAnnotationID, e.annotations.last().id);
    EXPECT_EQ(e.undoStack.size(), 3);
    for (int i = 0; i < 3; ++i)
        key(*vm, "Ctrl+Z");
    ASSERT_EQ(e.annotations.size(), 1);
    EXPECT_EQ(e.annotations.first(), stroke);
}

TEST_F(EditorCommandsTest, CopyWithoutASelectionOrWhileEditingPutsThePictureOnTheClipboard) {
    auto vm = makeViewModel(640, 480);
    EditorState& e = vm->editor();
    e.annotations << rect(100, 100, 50, 50);
    e.clipboardAnnotation = e.annotations.first();
    clipboard->setText(QStringLiteral("earlier"));
    key(*vm, "Ctrl+C");
    EXPECT_EQ(clipboard->formats(), QStringList{QStringLiteral("image/png")});
    EXPECT_EQ(QImage::fromData(clipboard->data(QStringLiteral("image/png"))).size(),
              QSize(640, 480));
    EXPECT_TRUE(e.clipboardAnnotation); // the kept item stays and still pastes
    key(*vm, "Ctrl+V");
    EXPECT_EQ(e.annotations.size(), 2);

    // While a text is edited: the picture, not the item; paste waits.
    clipboard->clear();
    vm->chooseTool(Tool::text);
    vm->press({400, 400});
    vm->release({400, 400});
    ASSERT_TRUE(e.editingTextAnnotationID && e.selectedAnnotationID);
    const auto kept = e.clipboardAnnotation;
    key(*vm, "Ctrl+C");
    EXPECT_TRUE(clipboard->formats().contains(QStringLiteral("image/png")));
    EXPECT_EQ(e.clipboardAnnotation, kept);
    const qsizetype count = e.annotations.size();
    key(*vm, "Ctrl+V");
    EXPECT_EQ(e.annotations.size(), count);
}

TEST_F(EditorCommandsTest, DeleteRemovesTheSelectionAndUndoPutsItBack) {
    auto vm = makeViewModel();
    EditorState& e = vm->editor();
    e.annotations << rect(1, 1, 20, 20) << rect(50, 50, 20, 20) << rect(90, 90, 20, 20);
    const ShapeAnnotation middle = e.annotations.at(1);
    key(*vm, "Del"); // nothing selected: nothing happens
    EXPECT_EQ(e.annotations.size(), 3);
    EXPECT_TRUE(e.undoStack.isEmpty());
    e.selectedAnnotationID = middle.id;
    key(*vm, "Del");
    ASSERT_EQ(e.annotations.size(), 2);
    EXPECT_FALSE(e.selectedAnnotationID);
    vm->undo();
    ASSERT_EQ(e.annotations.size(), 3);
    EXPECT_EQ(e.annotations.at(1), middle);
    // Paste with nothing copied does nothing.
    key(*vm, "Ctrl+V");
    EXPECT_EQ(e.annotations.size(), 3);
}

TEST_F(EditorCommandsTest, InsertedPicturesAreCentredScaledAndRaisedToSixtyPoints) {
    struct Case {
        QSize canvas;
        QSize picture;
        const char* box;
    };
    const std::vector<Case> cases{
        {{1000, 800}, {2000, 1000}, "200,250 600x300"},
        {{1000, 800}, {200, 100}, "400,350 200x100"}, // never enlarged
        {{1000, 800}, {100, 50}, "450,370 100x60"},
        {{100, 100}, {500, 50}, "20,20 60x60"},
        {{50, 50}, {30, 30}, "0,0 60x60"}, // larger than the canvas, origin kept at 0
    };
    for (const Case& c : cases) {
        auto vm = makeViewModel(c.canvas.width(), c.canvas.height());
        const QByteArray bytes = pngOf(c.picture.width(), c.picture.height());
        vm->insertImageAnnotation(QImage::fromData(bytes), bytes);
        const EditorState& e = vm->editor();
        ASSERT_EQ(e.annotations.size(), 1);
        const ShapeAnnotation& a = e.annotations.first();
        EXPECT_EQ(box(a), QString::fromLatin1(c.box)) << c.picture.width();
        EXPECT_EQ(a.shape, Tool::image);
        EXPECT_EQ(a.embeddedImageData, bytes);
        EXPECT_EQ(e.selectedAnnotationID, a.id);
        EXPECT_EQ(e.undoStack.size(), 1);
    }
    // A canvas of one point or less takes none.
    auto vm = makeViewModel(1, 300);
    vm->insertImageAnnotation(QImage::fromData(pngOf(10, 10)), pngOf(10, 10));
    EXPECT_TRUE(vm->editor().annotations.isEmpty());
}

TEST_F(EditorCommandsTest, ChosenFilesAreInsertedALaterTurnWithTheirOwnBytes) {
    const QByteArray bytes = pngOf(2000, 1000);
    const QString file = writeFile(QStringLiteral("wide.png"), bytes);
    auto vm = makeViewModel(1000, 800);
    vm->setServices({.clipboard = clipboard, .filePanel = std::make_shared<FixedFilePanel>(file)});
    vm->chooseImageAnnotationFile();
    EXPECT_TRUE(vm->editor().annotations.isEmpty()); // queued
    QCoreApplication::processEvents();
    ASSERT_EQ(vm->editor().annotations.size(), 1);
    EXPECT_EQ(box(vm->editor().annotations.first()), QStringLiteral("200,250 600x300"));
    EXPECT_EQ(vm->editor().annotations.first().embeddedImageData, bytes);

    // A cancelled panel and a file that does not decode add nothing.
    for (const QString& answer :
         {QString(), writeFile(QStringLiteral("not.png"), QByteArray("not a picture"))}) {
        vm->setServices(
            {.clipboard = clipboard, .filePanel = std::make_shared<FixedFilePanel>(answer)});
        vm->chooseImageAnnotationFile();
        QCoreApplication::processEvents();
        EXPECT_EQ(vm->editor().annotations.size(), 1);
    }
}

TEST_F(EditorCommandsTest, PastedPicturesComeFromTheClipboardImageOrALocalFileOnly) {
    const QByteArray small = pngOf(100, 50);
    const QString file = writeFile(QStringLiteral("small.png"), small);
    struct Case {
        const char* name;
        Clipboard::Item contents;
        bool menuEnabled;
        const char* box; // none: nothing added
    };
    QImage bmp(200, 100, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    QByteArray bmpBytes;
    QBuffer bmpOut(&bmpBytes);
    bmpOut.open(QIODevice::WriteOnly);
    bmp.save(&bmpOut, "BMP");
    const std::vector<Case> cases{
        {"png", {{QStringLiteral("image/png"), pngOf(2000, 1000)}}, true, "200,250 600x300"},
        {"bmp", {{QStringLiteral("image/bmp"), bmpBytes}}, true, "400,350 200x100"},
        {"local file",
         {{QStringLiteral("text/uri-list"), QUrl::fromLocalFile(file).toEncoded() + "\r\n"}},
         true,
         "450,370 100x60"},
        {"http",
         {{QStringLiteral("text/uri-list"), "https://example.com/a.png\r\n"}},
         false,
         nullptr},
        {"text", {{QStringLiteral("text/plain"), "hello"}}, false, nullptr},
        {"empty", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        auto vm = makeViewModel(1000, 800);
        clipboard->setContents(c.contents);
        EXPECT_EQ(vm->clipboardHasImage(), c.menuEnabled) << c.name;
        vm->pasteImageAnnotationFromPasteboard();
        const EditorState& e = vm->editor();
        if (!c.box) {
            EXPECT_TRUE(e.annotations.isEmpty()) << c.name;
            EXPECT_TRUE(e.undoStack.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(e.annotations.size(), 1) << c.name;
        EXPECT_EQ(box(e.annotations.first()), QString::fromLatin1(c.box)) << c.name;
        const QByteArray embedded = e.annotations.first().embeddedImageData.value_or(QByteArray());
        if (QByteArray(c.name) == "local file")
            EXPECT_EQ(embedded, small); // the file's bytes as read
        else
            EXPECT_TRUE(embedded.startsWith("\x89PNG")) << c.name; // kept as PNG
    }
}

TEST_F(EditorCommandsTest, PicturesDeclaringHugeSidesAreRefusedWithAnAlert) {
    const QByteArray bomb = declaredPng(40000, 40000);
    const QString file = writeFile(QStringLiteral("bomb.png"), bomb);
    for (const bool fromFile : {false, true}) {
        alerts->ids.clear();
        auto vm = makeViewModel(1000, 800);
        if (fromFile)
            clipboard->setContents(
                {{QStringLiteral("text/uri-list"), QUrl::fromLocalFile(file).toEncoded()}});
        else
            clipboard->setContents({{QStringLiteral("image/png"), bomb}});
        vm->pasteImageAnnotationFromPasteboard();
        QCoreApplication::processEvents();
        EXPECT_TRUE(vm->editor().annotations.isEmpty()) << fromFile;
        EXPECT_EQ(alerts->ids,
                  QStringList{QString::fromLatin1(editortexts::imageTooLargeIdentifier)})
            << fromFile;
    }
    ASSERT_FALSE(alerts->texts.isEmpty());
    EXPECT_TRUE(alerts->texts.last().contains(QStringLiteral("40000")));
    // The largest side allowed still goes through the size check.
    EXPECT_TRUE(AnnotationViewModel::decodeInsertedImage(pngOf(16384, 1)));
}

TEST_F(EditorCommandsTest, TypingRepaintsTheCanvasOnlyWhenTheFrameMoves) {
    auto vm = makeViewModel();
    EditorState& e = vm->editor();
    vm->chooseTool(Tool::text);
    vm->press({100, 100});
    vm->release({100, 100});
    const QUuid id = *e.editingTextAnnotationID;
    QList<QRectF> dirty;
    QObject::connect(vm.get(), &AnnotationViewModel::dirty,
                     [&dirty](const QRectF& box) { dirty << box; });
    // A letter that fits the box: the inline editor shows it, the canvas has nothing to redraw.
    vm->editText(id, QStringLiteral("T"));
    const QSizeF box = e.annotation(id)->size;
    vm->editText(id, QStringLiteral("Te"));
    ASSERT_EQ(e.annotation(id)->size, box);
    EXPECT_TRUE(dirty.isEmpty());
    // A text that grows the frame repaints where the frame was and is.
    vm->editText(id, QStringLiteral("Text that is long enough to widen its box"));
    ASSERT_NE(e.annotation(id)->size, box);
    ASSERT_FALSE(dirty.isEmpty());
    EXPECT_TRUE(dirty.last().contains(QRectF(e.annotation(id)->origin, e.annotation(id)->size)));
    // Once the editing ends the canvas draws the text itself.
    dirty.clear();
    vm->handleEscape();
    EXPECT_FALSE(dirty.isEmpty());
}

// The editor's canvas in its window: it paints the same wherever it lies in the window (effect
// and shadow layers included), the backdrop frames the picture by the padding, and pointer
// positions map to canvas points across that frame.
#include "TestEnvironment.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct OpenEditor {
    OpenEditor() {
        UserDefaults::standard().remove(SettingsKeys::lastTool);
        UserDefaults::standard().setBool(SettingsKeys::introVisible, false);
        model = new AnnotationViewModel(scenePatternImage(800, 600), {}, QStringLiteral("a.png"),
                                        false);
        window = new AnnotationEditorWindow(model);
        guard = window;
    }
    ~OpenEditor() {
        if (guard)
            window->close();
        QApplication::processEvents();
    }
    void show() {
        window->show();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    AnnotationViewModel* model;
    AnnotationEditorWindow* window;
    QPointer<AnnotationEditorWindow> guard;
};

} // namespace

TEST(AnnotationCanvas, PaintsTheSameWhereverItLiesInItsWindow) {
    OpenEditor open;
    EditorState& e = open.model->editor();
    ShapeAnnotation shadowed{.shape = Tool::rectangle, .origin = {100, 100}, .size = {200, 120}};
    shadowed.shadow = 6;
    shadowed.lineWidth = 6;
    ShapeAnnotation loupe{.shape = Tool::magnify, .origin = {450, 250}, .size = {140, 140}};
    loupe.loupeSource = QPointF(650, 120);
    ShapeAnnotation blur{.shape = Tool::blur, .origin = {100, 350}, .size = {200, 150}};
    e.annotations << shadowed << loupe << blur;
    open.show();
    AnnotationCanvasWidget* canvas = open.window->canvas();
    const QPoint at = canvas->mapTo(open.window, QPoint(0, 0));
    ASSERT_GT(at.x() + at.y(), 0) << "the canvas lies at the window's corner";
    const QImage alone = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // What the window shows on the screen: the canvas painted into the window's backing store.
    // Another test's window may cover it for a moment: a few looks, the best one counts.
    int differing = -1;
    for (int attempt = 0; attempt < 3 && differing != 0; ++attempt) {
        open.window->raise();
        canvas->repaint();
        QApplication::processEvents();
        const QImage shown = open.window->screen()
                                 ->grabWindow(open.window->winId(), at.x(), at.y(), canvas->width(),
                                              canvas->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(alone.size(), shown.size());
        int count = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                count += alone.pixel(x, y) != shown.pixel(x, y);
        differing = differing < 0 ? count : std::min(differing, count);
    }
    EXPECT_EQ(differing, 0);
}

TEST(AnnotationCanvas, TheBackdropFramesThePictureByThePadding) {
    OpenEditor open;
    open.show();
    AnnotationViewModel* vm = open.model;
    AnnotationCanvasWidget* canvas = open.window->canvas();
    vm->zoomToActualSize();
    vm->setPadding(40);
    QApplication::processEvents();
    // The frame is there with or without a backdrop; the backdrop fills it.
    EXPECT_EQ(canvas->size(), QSize(880, 680));
    const QPoint margin(20, 340);
    const QRgb bare = canvas->grab().toImage().pixel(margin);
    vm->editor().setSelectedBackground(GradientType::linearSunrise);
    vm->editor().selectedBackground = GradientType::linearSunrise;
    vm->setPadding(40);
    canvas->update();
    QApplication::processEvents();
    const QImage framed = canvas->grab().toImage();
    EXPECT_NE(framed.pixel(margin), bare);
    // The picture starts at the padding: its first pixel is the pattern's.
    EXPECT_EQ(qRed(framed.pixel(41, 41)), 1);
    EXPECT_EQ(qGreen(framed.pixel(41, 41)), 1);
    // Pointer positions map across the frame at every zoom.
    for (const double zoom : {1.0, 0.5, 2.0}) {
        vm->setZoom(zoom);
        EXPECT_EQ(canvas->toWidget({0, 0}), QPointF(40 * zoom, 40 * zoom));
        EXPECT_EQ(canvas->toCanvas(canvas->toWidget({123, 45})), QPointF(123, 45));
        EXPECT_EQ(canvas->width(), int(std::ceil(880 * zoom)));
    }
}

TEST(AnnotationCanvas, TheScreenShowsTheCropFrameExactlyWhileTheCropToolIsOn) {
    OpenEditor open;
    open.window->activateWindow();
    open.show();
    AnnotationViewModel* vm = open.model;
    AnnotationCanvasWidget* canvas = open.window->canvas();
    vm->zoomToActualSize();
    // What the screen shows of the canvas against what the canvas paints now, after the events
    // a tool change leaves (no repaint forced); the best of a few looks counts, as another
    // test's window may cover this one for a moment.
    const auto staleOnScreen = [&] {
        int best = -1;
        for (int attempt = 0; attempt < 5 && best != 0; ++attempt) {
            open.window->raise();
            QTest::qWait(50);
            const QImage painted = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QPoint at = canvas->mapTo(open.window, QPoint(0, 0));
            const QImage shown = open.window->screen()
                                     ->grabWindow(open.window->winId(), at.x(), at.y(),
                                                  canvas->width(), canvas->height())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            if (shown.size() != painted.size())
                continue;
            int count = 0;
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x)
                    count += painted.pixel(x, y) != shown.pixel(x, y);
            best = best < 0 ? count : std::min(best, count);
        }
        return best;
    };
    ASSERT_EQ(staleOnScreen(), 0);
    const QImage plain = canvas->grab().toImage();
    // Every way into and out of the crop tool: the frame and its dimming come and go on screen.
    for (const Tool next :
         {Tool::arrow, Tool::crop, Tool::pointer, Tool::rectangle, Tool::crop, Tool::arrow}) {
        SCOPED_TRACE(rawValue(next).toStdString());
        vm->chooseTool(next);
        EXPECT_EQ(staleOnScreen(), 0);
        EXPECT_EQ(canvas->grab().toImage() != plain, next == Tool::crop);
    }
}

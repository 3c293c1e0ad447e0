// The annotation editor's inspector with 1,000 items, for bench/annotation_inspector: the time to
// rebuild the inspector's rows after a change of tool and after one edit through a binding (the
// selected rectangle's line width), beside one copy of the 1,000-item list (what every change of
// the editor already costs); then the worst frame while the Line Width slider of the real window
// is dragged (offscreen: every motion, its edit, the canvas's repaint and the column's update),
// beside one full repaint of the canvas.
//
//   annotation_inspector
#include "AnnotationBench.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/InspectorModel.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

using bench::ms;

double median(std::vector<double> v) {
    return bench::middleOf(std::move(v));
}

QList<ShapeAnnotation> items(int count) {
    return bench::spreadItems(count, [](ShapeAnnotation& a, int i) {
        Q_UNUSED(i);
        a.lineWidth = 3;
    });
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UserDefaults::standard().remove(SettingsKeys::lastTool);
    const QList<ShapeAnnotation> list = items(1000);

    // The model alone.
    auto editor =
        std::make_unique<EditorState>(scenePatternImage(1920, 1080), EditorState::UploadCallback(),
                                      QStringLiteral("bench"), false);
    editor->annotations = list;
    editor->setSnappingEnabled(false);
    AnnotationViewModel vm(std::move(editor), {});
    vm.prepareInitialView({1920, 1080});
    InspectorModel inspector(&vm);

    std::vector<double> copies;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        QList<ShapeAnnotation> copy = vm.editor().annotations;
        copy.detach();
        copies.push_back(ms(t) + (copy.isEmpty() ? 1 : 0));
    }
    std::vector<double> toolRebuilds;
    const Tool tools[] = {Tool::rectangle, Tool::text, Tool::arrow, Tool::stamp, Tool::highlight};
    for (int i = 0; i < 50; ++i) {
        vm.chooseTool(tools[i % 5]);
        QElapsedTimer t;
        t.start();
        inspector.refresh();
        toolRebuilds.push_back(ms(t));
    }
    // The rectangle in the middle of the list, selected.
    vm.edit([](EditorState& e) { selectAnnotation(e, e.annotations.at(500)); });
    // The whole edit (the item changed, the canvas's boxes, the rows), and the rows' rebuild
    // after it on its own.
    std::vector<double> writes;
    std::vector<double> writeRebuilds;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        inspector.set(QStringLiteral("Line Width"), 2 + i % 9);
        writes.push_back(ms(t));
        t.restart();
        inspector.refresh();
        writeRebuilds.push_back(ms(t));
    }

    // The window, its slider dragged.
    auto* viewModel = new AnnotationViewModel(scenePatternImage(1920, 1080), {},
                                              QStringLiteral("bench.png"), false);
    viewModel->editor().annotations = list;
    auto* window = new AnnotationEditorWindow(viewModel);
    window->resize(1600, 1000);
    window->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    viewModel->edit([](EditorState& e) { selectAnnotation(e, e.annotations.at(500)); });
    QApplication::processEvents();
    auto* slider = window->findChild<QSlider*>(QStringLiteral("inspectorLineWidth"));
    if (!slider) {
        std::fprintf(stderr, "annotation_inspector: the Line Width slider is missing\n");
        return 1;
    }
    std::vector<double> fulls;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer t;
        t.start();
        window->canvas()->repaint();
        fulls.push_back(ms(t));
    }
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    QPoint at = handle.center();
    mouse(slider, QEvent::MouseButtonPress, at, Qt::LeftButton);
    std::vector<double> frames;
    for (int pass = 0; pass < 4; ++pass) {
        for (int step = 0; step < 40; ++step) {
            at.rx() += (pass % 2 == 0 ? 1 : -1) * std::max(1, slider->width() / 40);
            QElapsedTimer t;
            t.start();
            mouse(slider, QEvent::MouseMove, at, Qt::LeftButton);
            QApplication::processEvents();
            frames.push_back(ms(t));
        }
    }
    mouse(slider, QEvent::MouseButtonRelease, at, Qt::NoButton);
    const double width = viewModel->editor().annotations.at(500).lineWidth;
    window->close();
    QApplication::processEvents();

    const double copy = median(copies);
    const double tool = median(toolRebuilds);
    const double write = median(writeRebuilds);
    const double edit = median(writes);
    const double worst = *std::max_element(frames.begin(), frames.end());
    const double full = median(fulls);
    std::printf("items 1000\n");
    std::printf("list_copy_ms %.3f\n", copy);
    std::printf("rebuild_after_tool_change_ms %.3f (ratio to a list copy %.2f)\n", tool,
                copy > 0 ? tool / copy : 0);
    std::printf("rebuild_after_binding_write_ms %.3f (ratio to a list copy %.2f)\n", write,
                copy > 0 ? write / copy : 0);
    std::printf("binding_write_whole_edit_ms %.3f\n", edit);
    std::printf("slider_drag_median_frame_ms %.2f\n", median(frames));
    std::printf("slider_drag_worst_frame_ms %.2f over %zu frames (ratio to a full canvas paint "
                "%.2f)\n",
                worst, frames.size(), full > 0 ? worst / full : 0);
    std::printf("full_canvas_paint_ms %.2f\n", full);
    std::printf("dragged line width %.0f\n", width);
    std::printf("budgets: tool change <= 5 ms %s, binding write <= 1 ms %s, worst frame <= 16 ms "
                "%s\n",
                tool <= 5 ? "met" : "MISSED", write <= 1 ? "met" : "MISSED",
                worst <= 16 ? "met" : "MISSED");
    return 0;
}

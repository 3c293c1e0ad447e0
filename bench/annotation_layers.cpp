// The inspector's layers panel and backdrop tiles, for bench/annotation_layers: with 1,000 items,
// the layers model brought up to date after one change (an item moved) beside one copy of the
// item list; the worst frame while the panel's list is scrolled (offscreen: every wheel step, its
// scroll and the rows' paint) beside one full repaint of the canvas; and the 36 gradient tiles
// drawn once, beside the same full canvas paint.
//
//   annotation_layers
#include "AnnotationBench.h"
#include "annotation/canvas/Backdrops.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/InspectorPanels.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/InspectorPanelWidgets.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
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
        a.textContent = QStringLiteral("Label number %1 of the long list of layers").arg(i);
    });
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
    AnnotationViewModel vm(std::move(editor), {});
    vm.prepareInitialView({1920, 1080});
    LayersModel layers(&vm);
    std::vector<double> copies;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        QList<ShapeAnnotation> copy = vm.editor().annotations;
        copy.detach();
        copies.push_back(ms(t) + (copy.isEmpty() ? 1 : 0));
    }
    std::vector<double> rebuilds;
    for (int i = 0; i < 50; ++i) {
        // One item moved, outside the model's notice; then the model catches up.
        vm.editor().annotations[(i * 17) % 1000].origin += QPointF(1, 0);
        vm.editor().annotations.swapItemsAt(i, i + 1);
        QElapsedTimer t;
        t.start();
        layers.refresh();
        rebuilds.push_back(ms(t));
    }

    // The window with the panel, its list scrolled.
    auto* viewModel = new AnnotationViewModel(scenePatternImage(1920, 1080), {},
                                              QStringLiteral("bench.png"), false);
    viewModel->editor().annotations = list;
    auto* window = new AnnotationEditorWindow(viewModel);
    window->resize(1600, 1000);
    window->show();
    viewModel->chooseTool(Tool::rectangle);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    auto* view = window->findChild<QListView*>(QStringLiteral("layersList"));
    if (!view || !view->isVisible()) {
        std::fprintf(stderr, "annotation_layers: the layers list is missing\n");
        return 1;
    }
    std::vector<double> fulls;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer t;
        t.start();
        window->canvas()->repaint();
        fulls.push_back(ms(t));
    }
    std::vector<double> frames;
    const QPoint at = view->viewport()->rect().center();
    for (int step = 0; step < 200; ++step) {
        const int delta = step < 100 ? -120 : 120;
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(view->viewport(), &wheel);
        view->viewport()->repaint();
        QApplication::processEvents();
        frames.push_back(ms(t));
    }
    const int scrolledTo = view->verticalScrollBar()->maximum();

    // The 36 gradient tiles, each drawn once.
    std::vector<double> tileRuns;
    for (int run = 0; run < 5; ++run) {
        std::vector<std::unique_ptr<BackdropTile>> tiles;
        for (const GradientType type : gradientTypePresetList())
            tiles.push_back(std::make_unique<BackdropTile>(BackdropTile::Content::backdrop, type,
                                                           QSize(40, 30)));
        QElapsedTimer t;
        t.start();
        for (const auto& tile : tiles)
            tile->grab();
        tileRuns.push_back(ms(t));
    }
    window->close();
    QApplication::processEvents();

    const double copy = median(copies);
    const double rebuild = median(rebuilds);
    const double worstRebuild = *std::max_element(rebuilds.begin(), rebuilds.end());
    const double worst = *std::max_element(frames.begin(), frames.end());
    const double full = median(fulls);
    const double tiles = median(tileRuns);
    std::printf("items 1000\n");
    std::printf("list_copy_ms %.3f\n", copy);
    std::printf("layers_rebuild_after_one_change_ms %.3f, worst %.3f (ratio to a list copy %.2f)\n",
                rebuild, worstRebuild, copy > 0 ? rebuild / copy : 0);
    std::printf("layers_scroll_median_frame_ms %.2f\n", median(frames));
    std::printf("layers_scroll_worst_frame_ms %.2f over %zu frames, list range %d (ratio to a "
                "full canvas paint %.2f)\n",
                worst, frames.size(), scrolledTo, full > 0 ? worst / full : 0);
    std::printf("gradient_tiles_36_drawn_once_ms %.2f (ratio to a full canvas paint %.2f)\n", tiles,
                full > 0 ? tiles / full : 0);
    std::printf("full_canvas_paint_ms %.2f\n", full);
    std::printf("budgets: rebuild <= 5 ms %s, worst scroll frame <= 16 ms %s, 36 tiles <= 50 ms "
                "%s\n",
                rebuild <= 5 ? "met" : "MISSED", worst <= 16 ? "met" : "MISSED",
                tiles <= 50 ? "met" : "MISSED");
    return 0;
}

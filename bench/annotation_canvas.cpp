// The annotation editor's canvas under a drag, for bench/annotation_canvas: an editor on a
// 5120 × 2880 picture with 200 items at the fit zoom of a 1920 × 1080 editor; a rectangle is drawn
// with a 100-step drag through the view model and after every step the canvas repaints what the
// model called dirty (offscreen, as the window would). Prints the 95th-percentile and the worst
// paint, next to a plain draw of the whole picture at that zoom (the least any full repaint
// costs); then the event loop's worst delay seen by a 5 ms timer while Upload encodes and writes
// the 5K picture on a global queue.
//
//   annotation_canvas
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "capture/AnnotationLaunch.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

constexpr int kWidth = 5120, kHeight = 2880;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UserDefaults defaults(QDir::homePath() + QStringLiteral("/bench-defaults.plist"));
    auto editor = std::make_unique<EditorState>(scenePatternImage(kWidth, kHeight),
                                                EditorState::UploadCallback(),
                                                QStringLiteral("shot5k"), false, &defaults);
    for (int i = 0; i < 200; ++i) {
        const double x = 50 + (i * 397) % (kWidth - 400);
        const double y = 50 + (i * 211) % (kHeight - 300);
        ShapeAnnotation a{.shape = i % 3 == 0 ? Tool::arrow
                                              : (i % 3 == 1 ? Tool::rectangle : Tool::circle),
                          .origin = {x, y},
                          .size = {220, 140}};
        a.lineWidth = 3;
        a.shadow = i % 4 == 0 ? 6 : 0;
        editor->annotations << a;
    }
    editor->setSnappingEnabled(false);
    AnnotationViewModel vm(std::move(editor), {});
    vm.prepareInitialView({1920, 1080});
    vm.chooseTool(Tool::rectangle);
    AnnotationCanvasWidget canvas(&vm);
    QImage surface(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    QRegion dirty;
    QObject::connect(&vm, &AnnotationViewModel::dirty, [&](const QRectF& box) {
        dirty += QRectF(box.topLeft() * vm.zoom(), box.bottomRight() * vm.zoom())
                     .toAlignedRect()
                     .adjusted(-2, -2, 2, 2);
    });
    const auto paint = [&](const QRegion& region) {
        QElapsedTimer t;
        t.start();
        canvas.render(&surface, QPoint(), region, QWidget::DrawChildren);
        return double(t.nsecsElapsed()) / 1e6;
    };
    paint(QRegion(canvas.rect())); // warm up

    std::vector<double> paints;
    vm.press({2000, 1000});
    for (int step = 1; step <= 100; ++step) {
        dirty = QRegion();
        vm.move(QPointF(2000 + step * 8, 1000 + step * 5));
        paints.push_back(paint(dirty.isEmpty() ? QRegion(canvas.rect()) : dirty));
    }
    vm.release(QPointF(2800, 1500));

    std::vector<double> plain;
    const QImage& picture = vm.editor().image;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer t;
        t.start();
        QPainter p(&surface);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(surface.size())), picture);
        p.end();
        plain.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The event loop while the rendering is encoded and written.
    double worst = 0;
    QElapsedTimer since;
    since.start();
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst = std::max(worst, double(since.nsecsElapsed()) / 1e6 - 5);
        since.restart();
    });
    bool finished = false;
    const std::optional<QImage> rendered = renderAnnotatedImage(vm.editor(), false);
    AnnotationLaunch::setUploader([](const QString&) {});
    since.restart();
    tick.start();
    AnnotationLaunch::uploadRenderedLater(QStringLiteral("shot5k.png"), rendered.value_or(QImage()),
                                          72, [&finished](bool) { finished = true; });
    QElapsedTimer total;
    total.start();
    while (!finished && total.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.stop();

    const double p95 = percentile(paints, 0.95);
    const double full = percentile(plain, 0.5);
    std::printf("zoom %.4f\n", vm.zoom());
    std::printf("paint_p95_ms %.2f\n", p95);
    std::printf("paint_max_ms %.2f\n", *std::max_element(paints.begin(), paints.end()));
    std::printf("full_picture_ms %.2f\n", full);
    std::printf("ratio %.2f\n", full > 0 ? p95 / full : 0);
    std::printf("upload_loop_delay_max_ms %.2f\n", worst);
    std::printf("budgets: paint_p95 <= 16 ms %s, loop delay <= 50 ms %s\n",
                p95 <= 16 ? "met" : "MISSED", worst <= 50 ? "met" : "MISSED");
    return finished ? 0 : 1;
}

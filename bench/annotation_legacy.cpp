// The older annotation window's result on a large picture, for bench/annotation_legacy: a
// 5120 × 2880 picture with 20 blur and pixelate rectangles burnt in and written as PNG. Writes the
// picture to PATH (for the reference tool) and prints the rectangles ("rect x y w h tool", pixels
// from the top-left, tool 0 blur, 1 pixelate) and, each the best of RUNS, the render, the write
// and both together.
//
//   annotation_legacy PATH [RUNS]
#include "annotation/editor/SceneFile.h"
#include "annotation/model/legacy/LegacyAnnotationViewModel.h"
#include "store/services/ImageDpiEncoding.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace sv;

namespace {

constexpr int kWidth = 5120, kHeight = 2880;

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: annotation_legacy PATH [RUNS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // The scene files' pattern picture, as the export benchmark uses.
    const QImage image = scenePatternImage(kWidth, kHeight);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "annotation_legacy: cannot write %s\n", argv[1]);
        return 1;
    }
    LegacyAnnotationViewModel model({});
    model.initWithImageRep(image, path);
    for (int i = 0; i < 20; ++i) {
        const int w = 300 + (i * 37) % 300, h = 150 + (i * 53) % 200;
        const int x = 60 + (i * 613) % (kWidth - w - 120);
        const int top = 60 + (i * 419) % (kHeight - h - 120);
        const QRectF rect(x, kHeight - top - h, w, h);
        model.overlay().setToolForRect(rect, i % 2);
        model.overlayViewDidCreateOverlay(rect);
        std::printf("rect %d %d %d %d %d\n", x, top, w, h, i % 2);
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    double bestRender = 1e300, bestWrite = 1e300, bestTotal = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const QImage rendered = model.imageWithBlur();
        const double render = t.nsecsElapsed() / 1e6;
        const QByteArray bytes = imageDataWithEmbeddedDPI(rendered, 72, false);
        QSaveFile file(out);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.commit()) {
            std::fprintf(stderr, "annotation_legacy: the result could not be written\n");
            return 1;
        }
        const double total = t.nsecsElapsed() / 1e6;
        bestRender = std::min(bestRender, render);
        bestWrite = std::min(bestWrite, total - render);
        bestTotal = std::min(bestTotal, total);
    }
    std::printf("render_ms %.1f\nwrite_ms %.1f\ntotal_ms %.1f\n", bestRender, bestWrite, bestTotal);
    return 0;
}

// The finished picture of a large canvas, for bench/annotation_export: an editor on a 5120 × 2880
// picture with 50 items (shadows on some), 10 effects and a backdrop. Writes the picture to PATH
// (for the reference tool to encode) and prints, each the best of RUNS, the export render, its PNG
// encode, its JPEG encode at quality 100, and one rebuild of the effect sources with 20 effects.
//
//   annotation_export PATH [RUNS]
#include "annotation/editor/EditorState.h"
#include "annotation/editor/EffectSources.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/SceneFile.h"
#include "platform/UserDefaults.h"
#include "store/services/ImageDpiEncoding.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace sv;

namespace {

constexpr int kWidth = 5120, kHeight = 2880;

ShapeAnnotation ordinary(int i) {
    const double x = 100 + (i * 397) % (kWidth - 600);
    const double y = 100 + (i * 211) % (kHeight - 400);
    ShapeAnnotation a;
    switch (i % 5) {
    case 0:
        a = ShapeAnnotation{.shape = Tool::rectangle, .origin = {x, y}, .size = {300, 200}};
        break;
    case 1:
        a = ShapeAnnotation{.shape = Tool::arrow, .origin = {x, y}, .size = {250, -120}};
        break;
    case 2:
        a = ShapeAnnotation{.shape = Tool::text, .origin = {x, y}, .size = {320, 60}};
        a.textContent = QStringLiteral("Annotation %1").arg(i);
        a.textSize = 28;
        break;
    case 3: {
        a = ShapeAnnotation{.shape = Tool::pen, .origin = {x, y}, .size = {0, 0}};
        QList<QPointF> points;
        for (int p = 0; p < 60; ++p)
            points << QPointF(x + p * 4, y + (p % 9) * 6);
        a.penPoints = points;
        break;
    }
    default:
        a = ShapeAnnotation{.shape = Tool::circle, .origin = {x, y}, .size = {240, 160}};
        a.fillEnabled = true;
        break;
    }
    a.lineWidth = 3;
    a.shadow = i % 2 == 0 ? 8 : 0;
    return a;
}

ShapeAnnotation effect(int i) {
    static const Tool tools[] = {Tool::blur, Tool::pixelate, Tool::magnify};
    const double x = 200 + (i * 613) % (kWidth - 800);
    const double y = 150 + (i * 347) % (kHeight - 600);
    ShapeAnnotation a{.shape = tools[i % 3], .origin = {x, y}, .size = {400, 300}};
    a.pixelation = 10;
    if (a.shape == Tool::magnify)
        a.loupeSource = QPointF(x + 500, y + 100);
    return a;
}

// Items and effects interleaved: one effect after every few ordinary items.
QList<ShapeAnnotation> scene(int items, int effects) {
    QList<ShapeAnnotation> out;
    int e = 0;
    for (int i = 0; i < items; ++i) {
        out << ordinary(i);
        if (e < effects && (i + 1) % std::max(1, items / effects) == 0)
            out << effect(e++);
    }
    while (e < effects)
        out << effect(e++);
    return out;
}

double bestMs(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "usage: annotation_export PATH [RUNS]\n");
        return 2;
    }
    const int runs = a.size() > 2 ? std::max(1, a.at(2).toInt()) : 3;
    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.plist")));
    const QImage picture = scenePatternImage(kWidth, kHeight);
    if (!picture.save(a.at(1), "PNG")) {
        std::fprintf(stderr, "annotation_export: cannot write %s\n", qPrintable(a.at(1)));
        return 1;
    }
    EditorState editor(picture, {}, QStringLiteral("bench"), false, &defaults);
    editor.viewHasLoaded = true;
    editor.annotations = scene(50, 10);
    editor.setSelectedBackground(GradientType::linearSunrise);
    editor.selectedBackground = GradientType::linearSunrise;
    editor.backgroundPadding = 120;
    editor.backgroundCornerRadius = 30;
    editor.backgroundInnerCornerRadius = 12;
    editor.rebuildEffectSourceCache();

    QImage rendered;
    const double renderMs = bestMs(runs, [&] { rendered = *renderAnnotatedImage(editor, true); });
    QByteArray png, jpeg;
    // The save hands the encoder the picture it has just rendered (nobody else holds it).
    double pngMs = 1e300;
    for (int r = 0; r < runs; ++r) {
        QImage own = picture.copy();
        QElapsedTimer t;
        t.start();
        png = pngDataWithEmbeddedDPI(std::move(own), 144);
        pngMs = std::min(pngMs, t.nsecsElapsed() / 1e6);
    }
    const double jpegMs = bestMs(runs, [&] { jpeg = jpgDataWithEmbeddedDPI(picture, 144); });
    const QList<ShapeAnnotation> twenty = scene(50, 20);
    QHash<QUuid, QImage> sources;
    const double rebuildMs = bestMs(runs, [&] {
        sources = buildEffectSourceCache(twenty, picture, picture, QSizeF(kWidth, kHeight));
    });
    // The same items under a single effect on top: what drawing them costs without the copies.
    QList<ShapeAnnotation> oneOnTop = scene(50, 0);
    oneOnTop << effect(0);
    const double oneMs = bestMs(runs, [&] {
        sources = buildEffectSourceCache(oneOnTop, picture, picture, QSizeF(kWidth, kHeight));
    });
    sources = buildEffectSourceCache(twenty, picture, picture, QSizeF(kWidth, kHeight));
    std::printf("render_ms %.1f\npng_ms %.1f\njpeg_ms %.1f\nrebuild_ms %.1f\nrebuild_one_ms %.1f\n",
                renderMs, pngMs, jpegMs, rebuildMs, oneMs);
    std::printf("png_bytes %lld\njpeg_bytes %lld\nsources %lld\n", (long long)png.size(),
                (long long)jpeg.size(), (long long)sources.size());
    return rendered.size() == QSize(kWidth, kHeight) && !png.isEmpty() && !jpeg.isEmpty() ? 0 : 1;
}

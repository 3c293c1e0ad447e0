// The picture effects of the annotation items in process, for bench/annotation_effects: the box
// blur of radius 60 over a 600 × 60 item and over a whole 5120 × 2880 frame, pixelate (blocks of
// 10) over the frame and magnify ×2 into 600 × 400, each timed RUNS times after one warm-up run,
// the median printed in milliseconds. The inputs are written to FOLDER as PNGs for the reference
// tool.
//
//   annotation_effects_filters FOLDER [RUNS]
//   prints "threads N", then one "NAME MEDIAN_MS" line per effect
#include "annotation/items/AnnotationEffects.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

// Something like a desktop with text on it, so that every effect has detail to work on.
QImage frame(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 12; ++i)
        painter.fillRect(200 + i * 330, 150 + i * 180, 1200, 800, QColor(240, 240, 240 - i * 10));
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    painter.setFont(font);
    for (int y = 40; y < h; y += 24)
        painter.drawText(40, y,
                         QStringLiteral("Card 4111 1111 1111 1111 - mail jane.doe@example.com - "
                                        "the quick brown fox jumps over the lazy dog"));
    return image;
}

double medianMs(int runs, const std::function<void()>& work) {
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: annotation_effects_filters FOLDER [RUNS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const QImage source = frame(5120, 2880);
    const QRect item(400, 400, 600, 60);
    const QRect whole = source.rect();
    const QImage loupeSource = source.copy(1000, 1000, 300, 200);
    if (!source.save(folder + QStringLiteral("/frame.png")) ||
        !source.copy(item).save(folder + QStringLiteral("/item.png")) ||
        !loupeSource.save(folder + QStringLiteral("/loupe.png"))) {
        std::fprintf(stderr, "annotation_effects_filters: cannot write the inputs to %s\n",
                     argv[1]);
        return 1;
    }
    std::printf("threads %d\n", std::max(2, QThread::idealThreadCount()));
    volatile qint64 sink = 0;
    const double itemBlur = medianMs(runs * 10, [&] {
        sink = sink + AnnotationEffects::boxBlur(source, item, 60).sizeInBytes();
    });
    const double frameBlur = medianMs(
        runs, [&] { sink = sink + AnnotationEffects::boxBlur(source, whole, 60).sizeInBytes(); });
    const double framePixelate = medianMs(
        runs, [&] { sink = sink + AnnotationEffects::pixelate(source, whole, 10).sizeInBytes(); });
    const double magnify = medianMs(runs, [&] {
        sink = sink + AnnotationEffects::magnify(loupeSource, QSize(600, 400), QPointF(150, 100), 2)
                          ->sizeInBytes();
    });
    std::printf("item-blur %.4f\nframe-blur %.3f\nframe-pixelate %.3f\nmagnify %.3f\n", itemBlur,
                frameBlur, framePixelate, magnify);
    return 0;
}

// Watermarking a 3840 x 2160 capture in process, for bench/watermark: the text and the picture
// watermark, each timed 20 times (after one warm-up run), the median printed in milliseconds.
//
//   watermark_draw [RUNS]
#include "platform/UserDefaults.h"
#include "store/services/WatermarkHelper.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

// Something like a desktop: gradients and a few windows, so that nothing compresses to nothing.
QImage capture() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3840, 2160);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 12; ++i)
        painter.fillRect(200 + i * 250, 150 + i * 130, 900, 600, QColor(240, 240, 240 - i * 10));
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
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    UserDefaults settings{QString()}; // never written: only registered values
    settings.registerDefaults({{WatermarkHelper::kFontNameKey, QStringLiteral("DejaVu Sans")},
                               {WatermarkHelper::kFontSizeKey, 13.0}});
    const QImage image = capture();
    QImage logo(1024, 512, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30, 220));
    const QString text = QStringLiteral("\u00a9 Skyvessel 5 \u2014 screenshot watermark");
    WatermarkReport report;
    const double textMs = medianMs(runs, [&] {
        WatermarkHelper::addWatermarkTo(image, text, QImage(), 2, &report, settings);
    });
    if (report.outcome != WatermarkReport::Outcome::drawn)
        return 1;
    const double pictureMs = medianMs(runs, [&] {
        WatermarkHelper::addWatermarkTo(image, std::nullopt, logo, 2, &report, settings);
    });
    if (report.outcome != WatermarkReport::Outcome::drawn)
        return 1;
    std::printf("text %.3f\npicture %.3f\n", textMs, pictureMs);
    return 0;
}

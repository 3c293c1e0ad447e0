// The automatic redaction's costs, for bench/annotation_redact:
//
//   annotation_redact_run picture OUT.png     writes the 5120 × 2880 text fixture
//   annotation_redact_run recognize IN.png    recognition through the tesseract adapter: prints
//                                             "recognize SECONDS LINES" and "peak-rss MB"
//   annotation_redact_run merge [N]           the merge of N (2,000) boxes beside the naive
//                                             restarting scan: "merge MS" and "merge-naive MS"
//   annotation_redact_run latency IN.png      a whole detection on the global queue while the
//                                             main loop runs a 5 ms timer: "latency-max MS"
#include "annotation/model/redaction/SensitiveTextDetector.h"
#include "platform/Dispatch.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sys/resource.h>

using namespace sv;

namespace {

QImage textPicture() {
    QImage image(5120, 2880, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(Qt::black);
    const QStringList lines{
        QStringLiteral("Card 4111 1111 1111 1111 and the quick brown fox jumps over the lazy dog"),
        QStringLiteral("Call +1 (555) 123-4567 or mail jane.doe@example.com about the invoice"),
        QStringLiteral("Host 192.168.10.20 serves https://example.com/docs for the whole team"),
        QStringLiteral("Id 123e4567-e89b-12d3-a456-426614174000 belongs to the second account")};
    // Four columns of text over a third of the height, the rest left as empty screen.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 40; ++row)
            p.drawText(60 + column * 1270, 80 + row * 24, lines.at((row + column) % lines.size()));
    return image;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QList<SensitiveBox> randomBoxes(int n) {
    QRandomGenerator random(7);
    QList<SensitiveBox> boxes;
    // Text-line boxes on a 5K screen: most stand alone, neighbours in a column touch.
    for (int i = 0; i < n; ++i) {
        const QRectF r(random.bounded(0, 5000), random.bounded(0, 2800), random.bounded(40, 300),
                       36);
        boxes.append({r, {{QString(), QString(), r}}});
    }
    return boxes;
}

template <typename F> double ms(F&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == QLatin1String("picture") && !file.isEmpty())
        return textPicture().save(file) ? 0 : 1;
    if (mode == QLatin1String("recognize") && !file.isEmpty()) {
        const QImage image(file);
        const auto recognizer = textrecognizers::tesseract();
        QElapsedTimer timer;
        timer.start();
        const auto lines = recognizer->recognize(image, {});
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!lines) {
            std::fprintf(stderr, "%s\n", qPrintable(lines.error().message));
            return 1;
        }
        std::printf("recognize %.3f %lld\npeak-rss %.1f\n", seconds,
                    static_cast<long long>(lines->size()), peakRssMb());
        return 0;
    }
    if (mode == QLatin1String("merge")) {
        const int n = file.isEmpty() ? 2000 : std::max(2, file.toInt());
        const QList<SensitiveBox> boxes = randomBoxes(n);
        qsizetype kept = 0, keptNaive = 0;
        const double fast = ms([&] { kept = autoredact::merge(boxes).size(); });
        const double naive = ms([&] { keptNaive = autoredact::mergeNaive(boxes).size(); });
        std::printf("merge %.3f\nmerge-naive %.3f\nboxes %d %lld %lld\n", fast, naive, n,
                    static_cast<long long>(kept), static_cast<long long>(keptNaive));
        return kept == keptNaive ? 0 : 1;
    }
    if (mode == QLatin1String("latency") && !file.isEmpty()) {
        const QImage image(file);
        std::atomic<bool> done = false;
        double worst = 0;
        QElapsedTimer since;
        since.start();
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, double(since.nsecsElapsed()) / 1e6 - 5);
            since.restart();
            if (done)
                app.quit();
        });
        tick.start();
        dispatch::global(dispatch::QoS::Default, [&] {
            const auto recognizer = textrecognizers::tesseract();
            (void)autoredact::detectSensitiveRects(image, QSizeF(image.size()), {}, {},
                                                   *recognizer);
            done = true;
        });
        app.exec();
        std::printf("latency-max %.2f\n", std::max(0.0, worst));
        return 0;
    }
    std::fprintf(stderr, "usage: annotation_redact_run picture OUT | recognize IN | merge [N] | "
                         "latency IN\n");
    return 2;
}

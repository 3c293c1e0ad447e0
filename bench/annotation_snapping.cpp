// The snapping searches against many peers, for bench/annotation_snapping: snapMovingRect (a move
// whose proposed origin wanders, so its latches enter and release) and snapDraggedPoint (a resize
// handle with an anchor), each with 100 and with 1,000 targets spread over a 5120 × 2880 canvas
// with both centre guides. Prints the time per call of each.
//
//   annotation_snapping [CALLS]
#include "annotation/canvas/AnnotationSnapping.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

using namespace sv;

namespace {

QList<AnnotationSnapTarget> targets(int count) {
    QList<AnnotationSnapTarget> out;
    for (int i = 0; i < count; ++i) {
        const double x = (i * 131) % 4900, y = (i * 71) % 2700;
        out << AnnotationSnapTarget{QUuid::createUuid(), QRectF(x, y, 60 + i % 90, 40 + i % 70)};
    }
    return out;
}

const QSizeF kCanvas(5120, 2880);
const QList<CanvasSnapLine> kGuides{
    {QStringLiteral("center.x"), CanvasSnapLine::Axis::x, 2560, CanvasSnapLine::Kind::center},
    {QStringLiteral("center.y"), CanvasSnapLine::Axis::y, 1440, CanvasSnapLine::Kind::center}};

double sink = 0; // keeps the results alive

double microsPerMove(const QList<AnnotationSnapTarget>& t, int calls) {
    std::optional<MoveSnapLatch> lx, ly;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        const QPointF origin(100 + (i * 7) % 4800, 50 + (i * 3) % 2700);
        const auto r = AnnotationSnapping::snapMovingRect(origin, {120, 80}, 2, std::nullopt, t,
                                                          kGuides, kCanvas, 1, true, lx, ly);
        sink += r.point.x();
    }
    return double(timer.nsecsElapsed()) / 1000.0 / calls;
}

double microsPerPoint(const QList<AnnotationSnapTarget>& t, int calls) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        const QPointF point(200 + (i * 7) % 4800, 150 + (i * 3) % 2700);
        const QPointF anchor = point - QPointF(150, 100);
        const auto r = AnnotationSnapping::snapDraggedPoint(
            point, anchor, std::nullopt, t, kGuides, QRectF(anchor, point), 2, kCanvas, 1, true);
        sink += r.point.y();
    }
    return double(timer.nsecsElapsed()) / 1000.0 / calls;
}

} // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::atoi(argv[1]) : 20000;
    const QList<AnnotationSnapTarget> small = targets(100), large = targets(1000);
    // Warm up once.
    microsPerMove(small, calls / 10);
    microsPerPoint(small, calls / 10);
    std::printf("move_100_us %.4f\n", microsPerMove(small, calls));
    std::printf("move_1000_us %.4f\n", microsPerMove(large, calls));
    std::printf("point_100_us %.4f\n", microsPerPoint(small, calls));
    std::printf("point_1000_us %.4f\n", microsPerPoint(large, calls));
    return sink == 0.123456789 ? 1 : 0;
}

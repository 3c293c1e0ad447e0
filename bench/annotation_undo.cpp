// Canvas undo steps on a large canvas, for bench/annotation_undo: an editor on a 5120 × 2880
// picture holding 500 items records 30 canvas steps (pushUndoSnapshot). Prints the time of each
// step on average and the growth of resident memory over the 30 steps.
//
//   annotation_undo [WIDTH HEIGHT ITEMS STEPS]
#include "annotation/editor/EditorState.h"
#include "annotation/editor/SceneFile.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

using namespace sv;

namespace {

// Resident memory in bytes (the second field of /proc/self/statm, in pages).
double residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

ShapeAnnotation item(int i, int width, int height) {
    const double x = (i * 97) % (width - 200);
    const double y = (i * 61) % (height - 200);
    switch (i % 4) {
    case 0:
        return ShapeAnnotation{.shape = Tool::rectangle, .origin = {x, y}, .size = {120, 80}};
    case 1: {
        ShapeAnnotation pen{.shape = Tool::pen, .origin = {x, y}, .size = {0, 0}};
        QList<QPointF> points;
        for (int p = 0; p < 40; ++p)
            points << QPointF(x + p * 3, y + (p % 7) * 5);
        pen.penPoints = points;
        return pen;
    }
    case 2: {
        ShapeAnnotation text{.shape = Tool::text, .origin = {x, y}, .size = {200, 40}};
        text.textContent = QStringLiteral("Annotation %1").arg(i);
        return text;
    }
    default:
        return ShapeAnnotation{.shape = Tool::arrow, .origin = {x, y}, .size = {150, -60}};
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int width = a.size() > 4 ? a.at(1).toInt() : 5120;
    const int height = a.size() > 4 ? a.at(2).toInt() : 2880;
    const int items = a.size() > 4 ? a.at(3).toInt() : 500;
    const int steps = a.size() > 4 ? a.at(4).toInt() : 30;
    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.plist")));
    EditorState editor(scenePatternImage(width, height), {}, QStringLiteral("bench"), false,
                       &defaults);
    for (int i = 0; i < items; ++i)
        editor.annotations << item(i, width, height);

    const double before = residentBytes();
    QElapsedTimer timer;
    qint64 pushNs = 0;
    qint64 editNs = 0;
    for (int i = 0; i < steps; ++i) {
        timer.start();
        editor.pushUndoSnapshot();
        pushNs += timer.nsecsElapsed();
        // Then the step's change to one item, as a drag would make it: the item list is shared
        // with the snapshot until here, so this is where the list is copied.
        timer.start();
        editor.annotations[i % items].origin.rx() += 1;
        editNs += timer.nsecsElapsed();
    }
    const double after = residentBytes();
    std::printf("push_ms %.6f\n", double(pushNs) / 1e6 / steps);
    std::printf("edit_ms %.6f\n", double(editNs) / 1e6 / steps);
    std::printf("rss_growth_mib %.3f\n", (after - before) / 1048576.0);
    std::printf("undo_entries %lld\n", static_cast<long long>(editor.undoStack.size()));
    return editor.undoStack.size() == std::min(steps, int(EditorState::kUndoLimit)) ? 0 : 1;
}

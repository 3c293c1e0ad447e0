// A drop of COUNT files on the status item, from the router's start to its first upload call
// and the one write of the waiting list that holds the rest, against the same paths handed to
// the waiting list one at a time (one write each, as before the batch). Each figure is the
// median of ROUNDS rounds, the list emptied between rounds. Prints in seconds:
//
//   drop_route COUNT ROUNDS
//   batch 0.004211
//   per-path 0.812018
// bench/drop-route runs it and prints the ratio and the budget.
#include "platform/UserDefaults.h"
#include "popover/DropRouter.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

// The first upload is only noted (no transfer); the rest go to the real waiting list.
class TimedSink final : public DropSink {
public:
    qint64 firstUploadNs = -1;
    QElapsedTimer* clock = nullptr;

    bool exists(const QString&) override { return true; }
    void updateMenuBarIcon() override {}
    void setOmitLandingPage() override {}
    void showConnectionChooser(ConnectionChooserCallback) override {}
    void upload(const QString&, const DropOverrides&, qint64) override {
        if (firstUploadNs < 0)
            firstUploadNs = clock->nsecsElapsed();
    }
    void enqueue(const QStringList& paths) override {
        QList<QueuedUpload> waiting;
        waiting.reserve(paths.size());
        for (const QString& path : paths)
            waiting.append({path, {}, {}, {}, {}, {}});
        UploadCoordinator::shared().enqueue(std::move(waiting));
    }
    void uploadArchive(const QStringList&, const DropOverrides&) override {}
    void shorten(const QString&, bool, bool) override {}
    QString writeWebImage(const QByteArray&) override { return {}; }
    void track(const QString&) override {}
};

void emptyQueue() {
    UploadCoordinator::shared().reset();
    UserDefaults::standard().remove(uploadkeys::queue);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    DropInput drop;
    for (int i = 0; i < count; ++i)
        drop.paths << QStringLiteral("/home/user/Pictures/drop/picture-%1.png")
                          .arg(i, 5, 10, QLatin1Char('0'));
    std::vector<double> batch, perPath;
    for (int round = 0; round < rounds; ++round) {
        emptyQueue();
        TimedSink sink;
        QElapsedTimer clock;
        sink.clock = &clock;
        clock.start();
        droprouter::route(drop, sink);
        batch.push_back(double(clock.nsecsElapsed()) / 1e9);
        if (UserDefaults::standard().arrayForKey(uploadkeys::queue).size() != count - 1 ||
            sink.firstUploadNs < 0) {
            std::fprintf(stderr, "drop_route: the drop did not reach the waiting list\n");
            return 1;
        }
    }
    // Per path: each path writes the growing list once.
    const int perPathRounds = argc > 3 ? std::max(1, atoi(argv[3])) : 1;
    for (int round = 0; round < perPathRounds; ++round) {
        emptyQueue();
        QElapsedTimer clock;
        clock.start();
        for (const QString& path : drop.paths.mid(1))
            UploadCoordinator::shared().enqueue(QueuedUpload{path, {}, {}, {}, {}, {}});
        perPath.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    emptyQueue();
    std::printf("batch %.6f\nper-path %.6f\n", median(batch), median(perPath));
    return 0;
}

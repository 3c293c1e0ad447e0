// The Connections settings page's model over 500 stored connections: a full reload (every row
// as the row views read them), the fetch of one row and a switch of the
// chooser filter, each the median of ROUNDS rounds, beside a plain sort of the same 500 records
// by their sort index (what any list of them has to do at least) timed the same way in the same
// run. Prints milliseconds, the ratio to the reference and whether the 50 ms budget holds:
//
//   connection_list [ROUNDS]
#include "BenchHome.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

constexpr int kConnections = 500;
constexpr double kBudgetMs = 50.0;

Dict records() {
    Dict all;
    for (int i = 0; i < kConnections; ++i) {
        const QString key = QStringLiteral("BENCH-%1").arg(i, 4, 10, QLatin1Char('0'));
        all.insert(key, Dict{{connkeys::key, key},
                             {connkeys::name, QStringLiteral("Connection %1").arg(i)},
                             {connkeys::uploadMethod,
                              i % 3 ? QStringLiteral("sftp") : QStringLiteral("s3")},
                             {connkeys::sortIndex, static_cast<qint64>(kConnections - 1 - i)},
                             {QStringLiteral("showInChooser"), i % 2 == 0}});
    }
    return all;
}

double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* name, double ms, double referenceMs) {
    std::printf("%-10s %8.3f ms  ratio %6.2f  budget %.0f ms %s\n", name, ms,
                referenceMs > 0 ? ms / referenceMs : 0.0, kBudgetMs,
                ms <= kBudgetMs ? "held" : "EXCEEDED");
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    bench::useMemoryServices();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench::benchRounds(20);

    const Dict stored = records();
    VXCoreDataService::sharedInstance().saveConnections(stored);
    SettingsConnectionsViewController page;

    const double reference = medianMs(rounds, [&stored] {
        List list;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            list << it.value();
        std::sort(list.begin(), list.end(), [](const QVariant& a, const QVariant& b) {
            return dict::getInt(a.toMap(), connkeys::sortIndex) <
                   dict::getInt(b.toMap(), connkeys::sortIndex);
        });
    });
    qint64 sink = 0;
    const double reload = medianMs(rounds, [&] {
        for (const QVariantMap& r : page.rows())
            sink += r.size();
    });
    const double row = medianMs(rounds, [&] { sink += page.row(kConnections / 2).size(); });
    const double filter = medianMs(rounds, [&] {
        page.setFilterShowInChooser(!page.filterShowInChooser());
        sink += page.rowCount();
    });
    std::printf("connection_list: %d connections, median of %d rounds (sink %lld)\n", kConnections,
                rounds, static_cast<long long>(sink));
    std::printf("%-10s %8.3f ms\n", "reference", reference);
    report("reload", reload, reference);
    report("row", row, reference);
    report("filter", filter, reference);
    return 0;
}

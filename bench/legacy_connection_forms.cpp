// The older connection pane loading its forms for each of 500 stored connections in turn, as a
// click on each row of its table does (the selection posts "reloadSettings" and the pane reads
// the selected record, its four keyring items and fills every form), beside a plain fetch of
// the table's sorted list (what any load has to do at least) timed the same way in the same run.
// Prints the median milliseconds of one load, the ratio to the reference and whether the 10 ms
// budget holds:
//
//   legacy_connection_forms [ROUNDS]
#include "BenchHome.h"
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "platform/Keyring.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

constexpr int kConnections = 500;
constexpr double kBudgetMs = 10.0;

Dict records() {
    static const char* const types[] = {"scp", "s3", "customs3", "rackspace", "b2", "azure"};
    Dict all;
    for (int i = 0; i < kConnections; ++i) {
        const QString key = QStringLiteral("BENCH-%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString type = QLatin1String(types[i % 6]);
        all.insert(key,
                   Dict{{connkeys::key, key},
                        {connkeys::name, QStringLiteral("Connection %1").arg(i)},
                        {connkeys::uploadMethod, type},
                        {connkeys::sortIndex, static_cast<qint64>(i)},
                        {QStringLiteral("hostname"), QStringLiteral("host%1.example").arg(i)},
                        {QStringLiteral("s3_bucket"), QStringLiteral("bucket-%1").arg(i)},
                        {QStringLiteral("s3_region"), QStringLiteral("s3-eu-west-1.amazonaws.com")},
                        {QStringLiteral("s3_ssl"), i % 2 == 0},
                        {QStringLiteral("rackspace_region"), QStringLiteral("uk")},
                        {QStringLiteral("azure_storageAccount"), QStringLiteral("acct%1").arg(i)}});
        const char* word = type == QLatin1String("customs3") ? "s3" : types[i % 6];
        (void)Keyring::shared().write(
            kKeyringService, QStringLiteral("connection-%1-%2").arg(key, QLatin1String(word)),
            QStringLiteral("secret-%1").arg(i));
    }
    return all;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    bench::useMemoryServices();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench::benchRounds(3);

    VXCoreDataService::sharedInstance().saveConnections(records());
    VXSettings_ServerViewController pane;
    auto* table = pane.connectionDelegate();

    std::vector<double> loads;
    std::vector<double> references;
    qint64 sink = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int row = 0; row < kConnections; ++row) {
            QElapsedTimer clock;
            clock.start();
            sink += table->sortedConnections().size();
            references.push_back(double(clock.nsecsElapsed()) / 1e6);

            clock.restart();
            table->selectRow(row); // posts "reloadSettings": the pane loads the row's forms
            loads.push_back(double(clock.nsecsElapsed()) / 1e6);
            sink += pane.form().size();
        }
    }
    const double reference = median(references);
    const double load = median(loads);
    std::printf("legacy_connection_forms: %d connections, %d rounds (sink %lld)\n", kConnections,
                rounds, static_cast<long long>(sink));
    std::printf("%-10s %8.3f ms\n", "reference", reference);
    std::printf("%-10s %8.3f ms  ratio %6.2f  budget %.0f ms %s\n", "load", load,
                reference > 0 ? load / reference : 0.0, kBudgetMs,
                load <= kBudgetMs ? "held" : "EXCEEDED");
    return 0;
}

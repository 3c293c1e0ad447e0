// The history synchronisation through a sync folder, timed inside one process: COUNT generated
// records go from home A to home B (A joins, writing its baseline; B joins and merges), then
// ROUNDS passes in B with nothing to do. Prints
//
//   history_sync WORK COUNT ROUNDS
//   records 10000
//   sync_seconds 1.234
//   idle_pass_ms 3.21        (the median)
//
// bench/history-sync runs it against the budgets, next to the sqlite3 program copying the same
// records between two files.
#include "platform/Log.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "store/HistoryGenerator.h"
#include "store/HistoryStore.h"
#include "store/sync/PersistentStoreEnsemble.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace sv;

namespace {

struct Home {
    Home(const QString& root, const QString& shared)
        : defaults(root + QStringLiteral("/prefs.plist"))
        , folder(defaults)
        , store(root + QStringLiteral("/History.sqlite")) {
        QDir().mkpath(root);
        if (!folder.setFolder(shared) || !store.initCoreData())
            std::exit(1);
        ensemble = std::make_unique<PersistentStoreEnsemble>(
            QStringLiteral("Skyvessel6"), store.path(),
            std::make_shared<SyncFolderFileSystem>(folder));
    }
    UserDefaults defaults;
    SyncFolder folder;
    HistoryStore store;
    std::unique_ptr<PersistentStoreEnsemble> ensemble;
};

int failed(const QString& what) {
    std::fprintf(stderr, "history_sync: %s\n", what.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return failed(QStringLiteral("usage: history_sync WORK COUNT ROUNDS"));
    const QString work = args[1];
    const int count = args[2].toInt();
    const int rounds = std::max(1, args[3].toInt());
    log::setMaximumLevel(log::Level::Warning);
    const QString shared = work + QStringLiteral("/shared");
    QDir().mkpath(shared);

    Home a(work + QStringLiteral("/a"), shared);
    if (Status s = generateHistory(a.store, {count, 1}); !s)
        return failed(s.error().message);
    Home b(work + QStringLiteral("/b"), shared);

    QElapsedTimer timer;
    timer.start();
    if (Status s = a.ensemble->leech(); !s)
        return failed(s.error().message);
    if (Status s = b.ensemble->leech(); !s)
        return failed(s.error().message);
    Result<MergeReport> merged = b.ensemble->merge();
    if (!merged)
        return failed(merged.error().message);
    b.store.mergeChangesFromSync(merged->changedUploads, merged->changedTagsOrRules);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    std::vector<double> idle;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        Result<MergeReport> again = b.ensemble->merge();
        idle.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!again || again->changedStore())
            return failed(QStringLiteral("a pass with nothing to do changed the store"));
    }
    std::sort(idle.begin(), idle.end());
    std::printf("records %lld\n", static_cast<long long>(b.store.historyFetchRequest().size()));
    std::printf("sync_seconds %.6f\n", seconds);
    std::printf("idle_pass_ms %.3f\n", idle[idle.size() / 2]);
    return 0;
}

// The list-style history window over a large history, for bench/list-history, offscreen: the time
// from making the window's model to its first load (the list's keys and the count), and from
// making the window to its first complete paint, each the median of several runs, against the
// budget of 150 ms; then, without a budget, how long after the start the filter outline (the
// file types and connections, read off the main thread) was filled. Prints milliseconds and the
// ratio.
//
//   list_history [ROWS [ROUNDS]]      a made-up history of ROWS records (100,000) in a temporary
//                                     folder; ROUNDS runs of each step (5)
#include "history/VXHistoryViewController.h"
#include "history/ui/ListHistoryWindow.h"
#include "platform/HeadlessAlertService.h"
#include "store/HistoryGenerator.h"
#include "store/HistoryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

constexpr double kBudgetMs = 150.0;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

ListHistoryServices services(HistoryStore& store, NotificationCenter& center) {
    ListHistoryServices s;
    s.store = &store;
    s.center = &center;
    s.alerts = std::make_shared<HeadlessAlertService>();
    // Every connection key is a known connection: the cache is filled on the first load.
    s.connectionWithKey = [](const QString& key) {
        return Dict{{QStringLiteral("name"), key},
                    {QStringLiteral("uploadMethod"), QStringLiteral("s3")}};
    };
    s.isUploading = [] { return false; };
    return s;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("History.sqlite"));
    QElapsedTimer timer;
    {
        HistoryStore maker(file);
        if (!folder.isValid() || !maker.initCoreData())
            return 1;
        timer.start();
        if (!generateHistory(maker, {rows, 7})) {
            std::fprintf(stderr, "list_history: the history could not be made\n");
            return 1;
        }
        std::printf("records %d (made in %.1f s)\n", rows, double(timer.elapsed()) / 1000.0);
    }
    // As a history the window opens over: written back into its file and opened afresh by a
    // store of its own, which holds none of the records the maker handed out (the check for
    // unsaved changes would otherwise look at every one of them).
    HistoryStore store(file);
    if (!store.initCoreData())
        return 1;
    NotificationCenter center;

    // The outline comes a turn or more after the load: the event loop runs until it is filled.
    const auto untilOutline = [](const bool& filled) {
        while (!filled)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    std::vector<double> loads;
    std::vector<double> loadOutlines;
    qsizetype listed = 0;
    qsizetype types = 0;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        VXHistoryViewController model(services(store, center));
        bool filled = false;
        QObject::connect(&model, &VXHistoryViewController::outlineExpandRequested,
                         [&filled] { filled = true; });
        model.windowDidLoad();
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        listed = model.count();
        untilOutline(filled);
        loadOutlines.push_back(double(timer.nsecsElapsed()) / 1e6);
        types = model.filterOutline().fileTypes()->children.size();
    }
    // Where the time of a load goes: the list's keys and the outline's values, each alone.
    {
        HistoryFetchRequest request{
            HistoryPredicate::allOf({HistoryStore::uploadHistoryPredicate()}),
            HistorySort::NewestFirst};
        timer.restart();
        (void)store.fetchKeys(request);
        const double keys = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        (void)store.fetchOutlineValues(request);
        const double outline = double(timer.nsecsElapsed()) / 1e6;
        std::printf("phases keys %.1f outline %.1f\n", keys, outline);
    }
    std::vector<double> paints;
    std::vector<double> paintOutlines;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        auto* model = new VXHistoryViewController(services(store, center));
        bool filled = false;
        QObject::connect(model, &VXHistoryViewController::outlineExpandRequested,
                         [&filled] { filled = true; });
        auto* window = new ListHistoryWindow(model);
        window->show();
        QCoreApplication::processEvents();
        (void)window->grab();
        paints.push_back(double(timer.nsecsElapsed()) / 1e6);
        untilOutline(filled);
        QCoreApplication::processEvents();
        (void)window->grab();
        paintOutlines.push_back(double(timer.nsecsElapsed()) / 1e6);
        delete window;
        QCoreApplication::processEvents();
    }
    const double load = median(loads);
    const double paint = median(paints);
    std::printf("listed %lld, file types %lld\n", qint64(listed), qint64(types));
    std::printf("model-load %.1f ms   budget %.0f ms   ratio %.2f\n", load, kBudgetMs,
                load / kBudgetMs);
    std::printf("open-to-paint %.1f ms   budget %.0f ms   ratio %.2f\n", paint, kBudgetMs,
                paint / kBudgetMs);
    std::printf(
        "outline filled after the load %.1f ms, painted after the open %.1f ms (no budget)\n",
        median(loadOutlines), median(paintOutlines));
    return 0;
}

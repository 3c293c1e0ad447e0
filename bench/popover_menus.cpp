// The popover's menus: one build is the row menus of 100 history rows (each record's payload
// decoded, its local file looked up) and the popover's application menu (connections sorted,
// shortcuts decoded). Beside it, Qt's own QMenu filled with the same entries' titles, timed the
// same way in the same run. Each figure is the median of ROUNDS builds, per menu. Prints in
// seconds:
//
//   popover_menus ROUNDS
//   ours 0.000123
//   reference 0.000456
// bench/popover-menus runs it and prints the ratio and the budget.
#include "app/PopoverAppMenu.h"
#include "popover/RowActions.h"
#include "store/HistoryGenerator.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

size_t ours(const QList<HistoryStore::UploadPtr>& uploads) {
    size_t entries = 0;
    for (const HistoryStore::UploadPtr& upload : uploads) {
        RowTarget target;
        target.entry = *upload;
        entries += RowActions(target).menu().size();
    }
    entries += PopoverAppMenu::rows().size();
    return entries;
}

void fill(QMenu& menu, const QList<RowMenuItem>& items) {
    for (const RowMenuItem& item : items) {
        if (item.separator)
            menu.addSeparator();
        else if (!item.submenu.isEmpty())
            fill(*menu.addMenu(item.title), item.submenu);
        else
            menu.addAction(item.title)->setEnabled(item.enabled);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    HistoryStore& store = VXCoreDataService::historyStore();
    if (!store.isOpen() || !generateHistory(store, {100, 7})) {
        std::fprintf(stderr, "popover_menus: the history cannot be made\n");
        return 1;
    }
    const QList<HistoryStore::UploadPtr> uploads = store.historyFetchRequest();
    if (uploads.size() < 100) {
        std::fprintf(stderr, "popover_menus: %lld records instead of 100\n",
                     static_cast<long long>(uploads.size()));
        return 1;
    }
    // The reference fills Qt menus with the entries of one build, made once beforehand.
    std::vector<QList<RowMenuItem>> built;
    for (const HistoryStore::UploadPtr& upload : uploads.mid(0, 100)) {
        RowTarget target;
        target.entry = *upload;
        built.push_back(RowActions(target).menu());
    }
    const double menus = 101.0;
    ours(uploads.mid(0, 100)); // caches and the first connection read
    std::vector<double> ourTimes, refTimes;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (ours(uploads.mid(0, 100)) == 0)
            return 1;
        ourTimes.push_back(double(clock.nsecsElapsed()) / 1e9 / menus);

        clock.restart();
        for (const QList<RowMenuItem>& items : built) {
            QMenu menu;
            fill(menu, items);
        }
        refTimes.push_back(double(clock.nsecsElapsed()) / 1e9 / 100.0);
    }
    std::printf("ours %.9f\nreference %.9f\n", median(ourTimes), median(refTimes));
    return 0;
}

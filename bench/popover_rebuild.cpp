// The popover's list with `numberOfUploadsInHistory` 100: one rebuild is the history fetch, the
// model's rows and frames, the new document's widgets and their first paint on the offscreen
// platform. Beside it, a plain Qt list of the same shape (101 rows of two labels and a button
// in a scroll area, built from the same fetch) timed the same way in the same run. Each figure
// is the median of ROUNDS rebuilds. Prints in seconds:
//
//   popover_rebuild ROUNDS
//   popover 0.012345
//   reference 0.006789
// bench/popover runs it and prints the ratio and the budget.
#include "platform/UserDefaults.h"
#include "popover/PopoverListModel.h"
#include "popover/ui/PopoverListView.h"
#include "store/HistoryGenerator.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

// Runs the loop until the widget has painted once.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void waitForPaint(QWidget* widget) {
    FirstPaint watch;
    widget->installEventFilter(&watch);
    widget->update();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    widget->removeEventFilter(&watch);
}

double ours(PopoverListModel& model, PopoverListView& view) {
    QElapsedTimer clock;
    clock.start();
    model.refresh();
    view.installNow();
    waitForPaint(view.document());
    return double(clock.nsecsElapsed()) / 1e9;
}

double reference(QScrollArea& scroll) {
    QElapsedTimer clock;
    clock.start();
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setSpacing(0);
    const HistoryStore::Uploads fetched = VXCoreDataService::historyStore().uploadHistoryForPopup();
    for (const auto& upload : fetched.value_or(QList<HistoryStore::UploadPtr>())) {
        auto* row = new QWidget(list);
        row->setFixedHeight(59);
        auto* line = new QHBoxLayout(row);
        auto* text = new QVBoxLayout;
        text->addWidget(new QLabel(upload->originalFilename, row));
        text->addWidget(new QLabel(upload->date.toString(), row));
        line->addLayout(text, 1);
        line->addWidget(new QPushButton(QStringLiteral("Copy"), row));
        rows->addWidget(row);
    }
    rows->addWidget(new QLabel(QStringLiteral("Show All Uploads in History…"), list));
    scroll.setWidget(list);
    list->show();
    waitForPaint(list);
    return double(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    HistoryStore& store = VXCoreDataService::historyStore();
    if (!store.isOpen() || !generateHistory(store, {150, 7})) {
        std::fprintf(stderr, "popover_rebuild: the history cannot be made\n");
        return 1;
    }
    UserDefaults::standard().setInteger(QStringLiteral("numberOfUploadsInHistory"), 100);

    RecentUploadRowServices rows = RecentUploadRowServices::standard();
    PopoverListModel model(PopoverSources::standard(), {}, rows);
    PopoverListView view(model, nullptr);
    view.resize(PopoverListModel::kWidth, PopoverListView::kViewportHeight);
    view.show();
    QScrollArea scroll;
    scroll.resize(PopoverListModel::kWidth, PopoverListView::kViewportHeight);
    scroll.show();
    // Fonts, styles and the icon theme are loaded once by the first list of either kind.
    ours(model, view);
    reference(scroll);
    if (model.entries().size() != 101) {
        std::fprintf(stderr, "popover_rebuild: %zu views instead of 101\n", model.entries().size());
        return 1;
    }
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(ours(model, view));
        b.push_back(reference(scroll));
    }
    std::printf("popover %.6f\nreference %.6f\n", median(a), median(b));
    return 0;
}

// The history window on a large history, for bench/history, offscreen: the time from making the
// window to its first complete paint, and the slowest step of a scroll through the whole list,
// one viewport at a time from the top to the far end (each step the scroll and its repaint; the
// event loop runs between steps, untimed, as it would between frames). Prints milliseconds.
//
// The window is made in a process whose Qt has drawn a few plain widgets already, as it is in the
// running application; with --cold it is the process's first.
//
//   history_window DB [--open] [--cold]   open-to-paint MS, then (without --open) scroll-worst
//                                         MS and scroll-steps N
#include "history/HistoryWindowModel.h"
#include "history/ui/HistoryListView.h"
#include "history/ui/HistoryWindow.h"
#include "links/LinkCopy.h"
#include "platform/HeadlessAlertService.h"
#include "store/HistoryStore.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace sv;

namespace {

// Text in a few fonts, an edit field, a button with a drawn picture, a list with a scroll bar
// and a date in the user's language, drawn once.
void warmUp() {
    QWidget widget;
    auto* layout = new QVBoxLayout(&widget);
    auto* label = new QLabel(QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat));
    layout->addWidget(label);
    QFont bold = label->font();
    bold.setBold(true);
    auto* title = new QLabel(QStringLiteral("Warm-up"));
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLineEdit(QStringLiteral("text")));
    QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                   "<circle cx='8' cy='8' r='6'/></svg>");
    QBuffer buffer(&svg);
    auto* button = new QToolButton;
    button->setIcon(QIcon(QPixmap::fromImage(QImageReader(&buffer, "svg").read())));
    layout->addWidget(button);
    auto* list = new QListWidget;
    for (int i = 0; i < 50; ++i)
        list->addItem(QString::number(i));
    layout->addWidget(list);
    widget.resize(300, 400);
    widget.show();
    (void)widget.grab();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool openOnly = false, cold = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--open") == 0)
            openOnly = true;
        else if (std::strcmp(argv[i], "--cold") == 0)
            cold = true;
        else
            argc = 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_window DB [--open] [--cold]\n");
        return 2;
    }
    HistoryStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.initCoreData())
        return 1;
    NotificationCenter center;
    HistoryActionServices services;
    services.copy = [](const QString&) {};
    services.copyThenShorten = [](const QString&, LinkCopyOptions) {};
    services.notify = [](const QString&) {};

    // The window opens in an application that has been running: Qt's fonts, style, image plugins
    // and the locale's date names are loaded once per process, by the menus and the popover long
    // before. A few plain widgets drawn once load them here too, so the figure is the window's
    // own (--cold leaves them for the window, and prints what a first window in a process costs).
    if (!cold)
        warmUp();

    QElapsedTimer timer;
    timer.start();
    auto* model = new HistoryWindowModel(std::make_unique<HistoryViewModel>(store, [] { return Dict(); }, center),
                                         services, std::make_shared<HeadlessAlertService>());
    const double made = double(timer.nsecsElapsed()) / 1e6;
    auto* window = new HistoryWindow(model);
    const double built = double(timer.nsecsElapsed()) / 1e6;
    // The first paint ends where the window reads its sidebar lists (a long history's wait for
    // it); a window that read them at once is drawn by grabbing it.
    double drawn = -1;
    QObject::connect(window, &HistoryWindow::drawnBeforeLists, window,
                     [&] { drawn = double(timer.nsecsElapsed()) / 1e6; });
    window->show();
    const double shown = double(timer.nsecsElapsed()) / 1e6;
    QElapsedTimer patience;
    patience.start();
    while (drawn < 0 && patience.elapsed() < 10000 && window->isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (drawn < 0) {
        (void)window->grab();
        drawn = double(timer.nsecsElapsed()) / 1e6;
    }
    QCoreApplication::processEvents();
    const double lists = double(timer.nsecsElapsed()) / 1e6;
    // Where the time went, cumulative: the model, the widgets, the first appearance (its fetch),
    // the first paint; then the sidebar's lists, read after it.
    std::printf("phases model %.1f window %.1f show %.1f paint %.1f lists %.1f\n", made, built, shown,
                drawn, lists);
    std::printf("open-to-paint %.3f\n", drawn);
    if (openOnly) {
        delete window;
        return 0;
    }

    HistoryListView* list = window->list();
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<double> times;
    // Every row is placed from its height in the model, so the range is whole from the start:
    // at least 50 for every row (the check that the scroll reaches the far end).
    const qint64 least = qint64(list->model()->rowCount()) * 50 - list->viewport()->height();
    QElapsedTimer wait;
    wait.start();
    while (bar->maximum() < least && wait.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("layout %.1f\n", double(wait.nsecsElapsed()) / 1e6);
    while (bar->value() < bar->maximum()) {
        QCoreApplication::processEvents();
        const int before = bar->value();
        timer.restart();
        bar->setValue(before + list->viewport()->height());
        list->viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("scroll-range %d viewport %d rows %d\n", bar->maximum(), list->viewport()->height(), list->model()->rowCount());
    // The worst step, and how the others went: on a busy machine one step now and then waits for
    // a processor, so the 99th percentile and the steps over a frame (16 ms) are told as well.
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.empty() ? 0 : sorted.back();
    const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 16; });
    std::printf("scroll-worst %.3f\nscroll-p99 %.3f\nscroll-over-frame %lld\nscroll-steps %zu\n", worst, p99,
                qint64(over), times.size());
    delete window;
    return 0;
}

// The connection chooser with 40 connections, from the making of its model to its first paint on
// the offscreen platform, beside a plain Qt window of the same shape (a frameless window with a
// scrolling list of 40 rows of two labels, a header and a footer label) timed the same way in
// the same run. Each figure is the median of ROUNDS rounds; the windows are shown, painted once
// and destroyed in turn. Prints in seconds:
//
//   chooser_paint ROUNDS
//   chooser 0.004211
//   reference 0.002018
// bench/chooser runs it and prints the ratio and the budget.
#include "popover/ConnectionChooserModel.h"
#include "popover/ui/ConnectionChooserWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

constexpr int kConnections = 40;

List records() {
    List out;
    for (int i = 1; i <= kConnections; ++i)
        out << Dict{
            {QStringLiteral("key"), QStringLiteral("bench-%1").arg(i)},
            {QStringLiteral("name"), QStringLiteral("Connection %1").arg(i)},
            {QStringLiteral("uploadMethod"), i % 2 ? QStringLiteral("s3") : QStringLiteral("sftp")},
            {QStringLiteral("sortIndex"), i}};
    return out;
}

// Notes the first paint of the window it watches.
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

// From `make` to the end of the turn of the loop that painted the window first.
double timeToFirstPaint(const std::function<QWidget*()>& make) {
    QElapsedTimer clock;
    clock.start();
    QWidget* window = make();
    FirstPaint watch;
    window->installEventFilter(&watch);
    window->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    window->removeEventFilter(&watch);
    delete window;
    QCoreApplication::processEvents();
    return seconds;
}

QWidget* chooser() {
    auto* model = new ConnectionChooserModel(records(), QStringLiteral("scan.pdf"), 1);
    auto* window = new ConnectionChooserWindow(model);
    return window;
}

QWidget* reference() {
    auto* window =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* column = new QVBoxLayout(window);
    column->addWidget(new QLabel(QStringLiteral("scan.pdf"), window));
    auto* scroll = new QScrollArea(window);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    const List all = records();
    for (int i = 0; i < all.size(); ++i) {
        auto* row = new QWidget(list);
        auto* line = new QHBoxLayout(row);
        line->addWidget(new QLabel(all[i].toMap().value(QStringLiteral("name")).toString(), row),
                        1);
        line->addWidget(new QLabel(ConnectionChooserModel::shortcutForRow(i + 1), row));
        rows->addWidget(row);
    }
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    column->addWidget(new QLabel(
        QStringLiteral("Select a connection or press a shortcut to upload the file."), window));
    window->resize(600, 400);
    return window;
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
    // Fonts, styles and the icon theme are loaded once by the first window of either kind.
    timeToFirstPaint(reference);
    timeToFirstPaint(chooser);
    std::vector<double> ours, theirs;
    for (int i = 0; i < rounds; ++i) {
        ours.push_back(timeToFirstPaint(chooser));
        theirs.push_back(timeToFirstPaint(reference));
    }
    std::printf("chooser %.6f\nreference %.6f\n", median(ours), median(theirs));
    return 0;
}

// The settings window's pages: every sidebar row selected in turn ROUNDS times (each page made
// afresh, shown and painted once) on the offscreen platform, beside a plain Qt page of the same
// shape (a scroll area with 20 check boxes in groups) swapped into the same window the same way
// in the same run. Prints the median in seconds of each row and of the plain page:
//
//   settings_pages ROUNDS
//   row 0 VC_General 0.003120
//   …
//   reference 0.001410
// bench/settings-pages runs it and prints the ratios and the budget.
#include "app/settings/SettingsPages.h"
#include "app/ui/settings/SettingsPageViews.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/ui/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

// Notes the first paint of a page below the window's page area.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void waitForPaint(QWidget* pageArea, PaintWatch& watch) {
    while (!watch.painted) {
        for (QWidget* child : pageArea->findChildren<QWidget*>())
            child->installEventFilter(&watch);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

QWidget* referencePage(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    for (int g = 0; g < 4; ++g) {
        auto* box = new QGroupBox(QStringLiteral("Group %1").arg(g), content);
        auto* inner = new QVBoxLayout(box);
        for (int i = 0; i < 5; ++i)
            inner->addWidget(
                new QCheckBox(QStringLiteral("Setting %1 of group %2").arg(i).arg(g), box));
        column->addWidget(box);
    }
    scroll->setWidget(content);
    return scroll;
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
    registerApplicationSettingsPageWidgets();
    UserDefaults::standard().setBool(QStringLiteral("debugMenu"), true);
    auto* model = new SettingsSplitViewController;
    SettingsWindow window(model);
    window.resize(820, 600);
    window.show();
    QCoreApplication::processEvents();
    auto* sidebar = window.findChild<QListWidget*>(QStringLiteral("tableView"));
    auto* pageArea = window.findChild<QWidget*>(QStringLiteral("page"));
    if (!sidebar || !pageArea)
        return 1;
    const int rows = sidebar->count();
    std::vector<std::vector<double>> times(static_cast<size_t>(rows));
    std::vector<double> reference;
    QWidget* plain = nullptr;
    for (int round = -1; round < rounds; ++round) {
        for (int row = 0; row < rows; ++row) {
            PaintWatch watch;
            QElapsedTimer clock;
            clock.start();
            sidebar->setCurrentRow(row);
            waitForPaint(pageArea, watch);
            if (round >= 0)
                times[size_t(row)].push_back(double(clock.nsecsElapsed()) / 1e9);
        }
        // The plain page, swapped in the same way.
        PaintWatch watch;
        QElapsedTimer clock;
        clock.start();
        delete plain;
        plain = referencePage(pageArea);
        pageArea->layout()->addWidget(plain);
        waitForPaint(pageArea, watch);
        if (round >= 0)
            reference.push_back(double(clock.nsecsElapsed()) / 1e9);
        delete plain;
        plain = nullptr;
    }
    for (int row = 0; row < rows; ++row)
        std::printf("row %d %s %.6f\n", row,
                    SettingsMenuTableViewController::identifierForRow(row).toUtf8().constData(),
                    median(times[size_t(row)]));
    std::printf("reference %.6f\n", median(reference));
    return 0;
}

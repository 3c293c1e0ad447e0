// The activity-log window over 100,000 events, offscreen: a reload (the log as the process keeps
// it, as after its own recording or a "reloadHistory") and one search submitted over all events,
// each timed from the call to the repainted table; the reload after another process wrote the
// file (every event decoded again, off the main thread), timed as the longest the main thread was
// held by it, and from the call to the rows shown. Beside them, as a floor, a plain Qt tree view
// over a model of 100,000 ready rows of text, reset and repainted, and the same rows filtered by
// text. Each figure is the median of ROUNDS rounds. Prints in milliseconds:
//
//   activity_window EVENTS ROUNDS
//   reload 12.3
//   reload-from-file 14.2
//   reload-from-file-shown 1810.4
//   search 25.0
//   reference-reload 3.1
//   reference-search 9.8
// bench/activity-window runs it in a private home and prints the ratios and the budget.
#include "BenchHome.h"
#include "app/ActivityLogWindowModel.h"
#include "app/ui/ActivityLogWindow.h"
#include "platform/ui/ActionTableView.h"
#include "store/ActivityLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double timed(int rounds, const std::function<void()>& before, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        before();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

QList<ActivityLogEvent> events(int count) {
    QList<ActivityLogEvent> out;
    out.reserve(count);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
    for (int i = 0; i < count; ++i) {
        const bool deletion = i % 4 == 3;
        const QString name = QStringLiteral("Screen-Capture-%1.png").arg(i);
        out << ActivityLogEvent(QUuid::createUuid(), start.addSecs(i * 60), deletion ? 2 : 1,
                                deletion ? name + QStringLiteral(" has been deleted from Files")
                                         : name + QStringLiteral(" has been uploaded to Files"),
                                QStringLiteral("id%1").arg(i), QStringLiteral("https://files.example/") + name);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: activity_window EVENTS ROUNDS\n");
        return 2;
    }
    const int count = QString::fromLocal8Bit(argv[1]).toInt();
    const int rounds = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    const QString path = home.path() + QStringLiteral("/activitylog.data");
    const QList<ActivityLogEvent> all = events(count);
    {
        ActivityLog writer(path);
        if (!writer.saveEventsToPlist(all)) {
            std::fprintf(stderr, "activity_window: the log could not be written\n");
            return 1;
        }
    }
    const QByteArray bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    ActivityLog log(path);
    ActivityLogWindowServices services;
    auto* model = new ActivityLogWindowModel(std::make_unique<ActivityLogViewModel>(log), services);
    ActivityLogWindow window(model);
    window.show();
    // The first load (decoded at once; off the main thread if the file changed meanwhile).
    QElapsedTimer loading;
    loading.start();
    while (model->events()->rowCount() != count && loading.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QWidget* table = window.events()->viewport();
    if (model->events()->rowCount() != count) {
        std::fprintf(stderr, "activity_window: %d rows shown of %d\n", model->events()->rowCount(), count);
        return 1;
    }

    const double reload = timed(rounds, [] {}, [&] {
        model->submitSearch();
        table->repaint();
    });
    // Another process's write: the same bytes written anew, so the log decodes the file again,
    // off the main thread. Timed on the main thread: the longest it was held at once, by the
    // call or by one turn of its event loop (the list put in and repainted) until the rows are
    // there; and, without a budget, from the call until then.
    std::vector<double> heldMs;
    std::vector<double> shownMs;
    for (int i = 0; i < rounds; ++i) {
        {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(bytes);
        }
        QCoreApplication::processEvents();
        model->events()->setEvents({});
        QElapsedTimer total;
        total.start();
        QElapsedTimer turn;
        turn.start();
        model->submitSearch();
        table->repaint();
        double held = double(turn.nsecsElapsed()) / 1e6;
        while (model->events()->rowCount() != count) {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            table->repaint();
            held = std::max(held, double(turn.nsecsElapsed()) / 1e6);
            if (total.elapsed() > 60000) {
                std::fprintf(stderr, "activity_window: the rewritten log never showed\n");
                return 1;
            }
        }
        heldMs.push_back(held);
        shownMs.push_back(double(total.nsecsElapsed()) / 1e6);
    }
    const double reloadFromFile = median(heldMs);
    const double reloadFromFileShown = median(shownMs);
    const double search = timed(
        rounds, [&] { model->setSearchText(QString()); },
        [&] {
            model->setSearchText(QStringLiteral("DELETED"));
            model->submitSearch();
            table->repaint();
        });
    if (model->events()->rowCount() != count / 4) {
        std::fprintf(stderr, "activity_window: the search kept %d rows\n", model->events()->rowCount());
        return 1;
    }

    // The floor: a plain tree view over ready text rows.
    QStringList rows;
    rows.reserve(count);
    for (const ActivityLogEvent& e : all)
        rows << e.message();
    QStringListModel plain;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setModel(&plain);
    view.resize(window.size());
    view.show();
    QCoreApplication::processEvents();
    const double referenceReload = timed(rounds, [] {}, [&] {
        plain.setStringList(rows);
        view.viewport()->repaint();
    });
    const double referenceSearch = timed(
        rounds, [&] { plain.setStringList(rows); },
        [&] {
            QStringList kept;
            for (const QString& row : rows)
                if (row.contains(QStringLiteral("deleted"), Qt::CaseInsensitive))
                    kept << row;
            plain.setStringList(kept);
            view.viewport()->repaint();
        });

    std::printf("reload %.3f\nreload-from-file %.3f\nreload-from-file-shown %.3f\nsearch %.3f\n"
                "reference-reload %.3f\nreference-search %.3f\n",
                reload, reloadFromFile, reloadFromFileShown, search, referenceReload,
                referenceSearch);
    return 0;
}

// The Uploads settings page and the file-name pattern editor, each from its making to its first
// paint and its closing on the offscreen platform, beside plain Qt windows of the same shape (a
// scrolling column of 30 check boxes and pop-ups; a dialog of two text fields, a few labels and
// 30 small labels) timed the same way in the same run. Each figure is the median of ROUNDS
// rounds. Prints in seconds:
//
//   uploads_page ROUNDS
//   page 0.012000
//   page_reference 0.006000
//   editor 0.009000
//   editor_reference 0.004000
// bench/uploads-page runs it and prints the ratios and the budget.
#include "settings/SettingsUploadsViewController.h"
#include "settings/ui/ManageFilenameWindow.h"
#include "settings/ui/SettingsUploadsPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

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

double timeToFirstPaint(const std::function<QWidget*()>& make) {
    QElapsedTimer clock;
    clock.start();
    QWidget* window = make();
    FirstPaint watch;
    window->installEventFilter(&watch);
    window->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window->removeEventFilter(&watch);
    window->close();
    delete window;
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e9;
}

QWidget* page() {
    auto* model = new SettingsUploadsViewController;
    auto* widget = new SettingsUploadsPage(model);
    model->setParent(widget);
    widget->resize(640, 600);
    return widget;
}

QWidget* pageReference() {
    auto* widget = new QWidget;
    auto* outer = new QVBoxLayout(widget);
    auto* scroll = new QScrollArea(widget);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 0) {
            auto* combo = new QComboBox(content);
            combo->addItems(
                {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
            column->addWidget(combo);
        } else {
            column->addWidget(
                new QCheckBox(QStringLiteral("An option of the page %1").arg(i), content));
        }
    }
    scroll->setWidget(content);
    outer->addWidget(scroll);
    widget->resize(640, 600);
    return widget;
}

QWidget* editor() {
    return ManageFilenameWindow::manageFilenameWindow(std::nullopt);
}

QWidget* editorReference() {
    auto* dialog = new QDialog;
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(QStringLiteral("An introduction of a few words"), dialog));
    for (int field = 0; field < 2; ++field) {
        auto* edit = new QTextEdit(dialog);
        edit->setPlainText(QStringLiteral("Screen-Capture-%y-m-d-h-m-s%"));
        edit->setFixedHeight(40);
        column->addWidget(edit);
        column->addWidget(new QLabel(QStringLiteral("Preview: Archive.zip"), dialog));
    }
    for (int i = 0; i < 30; ++i)
        column->addWidget(new QLabel(QStringLiteral("%token-%1%").arg(i), dialog));
    dialog->resize(660, 680);
    return dialog;
}

double median(const std::function<QWidget*()>& make, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(timeToFirstPaint(make));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    // One of each first: the first window of a process loads fonts and styles.
    timeToFirstPaint(page);
    timeToFirstPaint(pageReference);
    timeToFirstPaint(editor);
    timeToFirstPaint(editorReference);
    std::printf("page %.6f\n", median(page, rounds));
    std::printf("page_reference %.6f\n", median(pageReference, rounds));
    std::printf("editor %.6f\n", median(editor, rounds));
    std::printf("editor_reference %.6f\n", median(editorReference, rounds));
    return 0;
}

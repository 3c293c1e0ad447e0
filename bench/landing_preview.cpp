// The Landing Page settings page's template previews: each of the 15 built-in templates opened
// with its preview button and closed again, timed from the press to the preview drawn (the
// page loaded and painted twice), beside one plain QWebEngineView loading the same sample-filled
// pages in turn, each to its loadFinished, in the same run. Prints the medians over the 15
// templates in seconds:
//
//   landing_preview
//   preview 0.080000
//   preview_reference 0.050000
// bench/landing-preview runs it and prints the ratios and the budget.
#include "links/VXLandingPageService.h"
#include "settings/landing/LandingPreviewHtml.h"
#include "settings/landing/SettingsLandingPageViewController.h"
#include "settings/ui/LandingPreviewPopover.h"
#include "settings/ui/LandingWebPreview.h"
#include "settings/ui/SettingsLandingPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    auto* model = new SettingsLandingPageViewController;
    SettingsLandingPage page(model);
    model->setParent(&page);
    page.resize(640, 560);
    page.show();
    waitFor([&] { return page.isVisible(); });

    std::vector<double> ours;
    for (int n = 1; n <= 15; ++n) {
        auto* button = page.findChild<QPushButton*>(QStringLiteral("template%1Preview").arg(n));
        const int before = page.popover() ? page.popover()->preview()->renderedCount() : 0;
        QElapsedTimer clock;
        clock.start();
        button->click();
        if (!waitFor([&] {
                return page.popover() && page.popover()->preview()->renderedCount() > before;
            })) {
            std::fprintf(stderr, "template %d was not drawn\n", n);
            return 1;
        }
        ours.push_back(double(clock.nsecsElapsed()) / 1e9);
        button->click();
        waitFor([&] { return !page.popover()->isVisible(); });
    }

    // The reference: one plain view, kept as the page keeps its preview, loading each page.
    std::vector<double> reference;
    auto* profile = new QWebEngineProfile(&app);
    auto* view = new QWebEngineView;
    view->setPage(new QWebEnginePage(profile, view));
    view->resize(landingpreview::kPopoverSize);
    view->show();
    int loads = 0;
    QObject::connect(view, &QWebEngineView::loadFinished, [&loads] { ++loads; });
    for (int n = 1; n <= 15; ++n) {
        const QString html =
            landingpreview::preparePreviewHTML(VXLandingPageService::htmlForTemplate(n));
        const int before = loads;
        QElapsedTimer clock;
        clock.start();
        view->setHtml(html);
        if (!waitFor([&] { return loads > before; })) {
            std::fprintf(stderr, "reference %d was not loaded\n", n);
            return 1;
        }
        reference.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    view->close();
    delete view->page();
    delete view;
    std::printf("preview %f\npreview_reference %f\n", median(ours), median(reference));
    return 0;
}

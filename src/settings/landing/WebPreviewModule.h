#pragma once

// The table of the web-preview module (libsv_webpreview.so, on Qt WebEngine): the views that
// show a landing-page design as a browser would. Loaded when a preview is first shown, so that a
// start that shows none never loads the web engine. Every view uses one private profile that
// keeps nothing on disk (no cookies, cache or history), and accepts no drops.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace sv {

struct WebPreviewModule {
    // A view (a child of `parent`, which needs a QApplication) that calls `rendered` after each
    // page set with setHtml has loaded and been drawn, with whether it loaded.
    QWidget* (*createView)(QWidget* parent, std::function<void(bool loaded)> rendered);
    // Shows `html` in a view made by createView, with no base address.
    void (*setHtml)(QWidget* view, const QString& html);
    // The view as drawn now, at the screen's pixel ratio.
    QImage (*grab)(QWidget* view);
    // Draws `html` on a hidden view of `viewport` points and hands the picture to `done` once
    // (a null picture when the page could not be drawn); nothing runs after `context` goes.
    void (*snapshot)(const QString& html, QSize viewport, QObject* context,
                     std::function<void(const QImage&)> done);
};

// The module's table; null when it cannot be loaded (logged once).
const WebPreviewModule* webPreviewModule();

} // namespace sv

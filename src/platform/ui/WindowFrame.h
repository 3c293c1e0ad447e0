#pragma once

// The size and place of a kit window. Before its first showing the window takes its model's
// initial size in logical points, never below what its layout needs, capped to 90 % of the
// screen's available area; a window whose model keeps its geometry comes back where the user
// left it (kept per window name in the user defaults under "NSWindow Frame NAME"), as long as
// that place is still on a screen. Nothing gets a fixed size.

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace sv {

class WindowModel;

class WindowFrame {
public:
    WindowFrame(QWidget* window, WindowModel* model);

    // Sizes the window and, from its kept geometry, places it; once. True when it was placed
    // (the caller then leaves its position alone).
    bool prepare();
    bool isPrepared() const { return m_prepared; }
    // Keeps the window's geometry under its name (its object name), when its model keeps one.
    void remember() const;
    // Once, after prepare(): a dialog whose text wraps gets a minimum size at which all of it
    // shows (no narrowing or lowering cuts a line).
    void keepTextWhole();

    // `frame` moved to the middle of `area`, wholly within it (its top left corner on the area
    // when it is the larger).
    static QPoint centredIn(const QRect& frame, const QRect& area);
    // A window without a kept place opens in the middle of the free area of the screen under
    // the pointer (the tray's, after a click on its icon), else of its own screen.
    static void centreOnPointerScreen(QWidget* window);

    // The size a window gets: `wanted`, at least `minimum`, and neither above 90 % of
    // `available`.
    static QSize fitted(QSize wanted, QSize minimum, QSize available);
    static QString defaultsKey(const QString& windowName);
    // The kit window behind a widget, prepared if it is one; false for any other widget.
    static bool prepareWindow(QWidget* window, bool* placed = nullptr);

private:
    QRect keptGeometry() const;

    QPointer<QWidget> m_window;
    QPointer<WindowModel> m_model;
    bool m_prepared = false;
    bool m_textKept = false;
};

} // namespace sv

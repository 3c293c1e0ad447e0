#pragma once

// The size and place of a kit window. Before its first showing the window takes its model's
// initial size in logical points, never below what its layout needs, capped to 90 % of the
// screen's available area; a window whose model keeps its geometry comes back where the user
// left it (kept per window name in the user defaults under "NSWindow Frame NAME"), moved onto
// the free area of a screen there is now. Once the window manager has framed it on its first
// showing, the whole frame, title bar included, is moved onto the screen's free area. Nothing
// gets a fixed size; a dialog whose text wraps cannot be made so small that a line is cut.

#include <QEvent>
#include <QList>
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
    // Called on the window's moves, resizes and showings: once the window manager's frame is
    // known after the first showing, moves the window as little as needed for that frame to
    // lie wholly on its screen's free area (the place worked out before showing knew only the
    // window's own size). Later moves are the user's and stay.
    void settle();
    // settle() on the events that can tell the frame: a showing, a move, a resize.
    void noteEvent(const QEvent* event);
    // Where a frame goes to lie wholly on `area`, moved as little as needed; its top left
    // corner stays on the area when the frame is larger than it.
    static QPoint placedWithin(const QRect& frame, const QRect& area);

    // The size a window gets: `wanted`, at least `minimum`, and neither above 90 % of
    // `available`.
    static QSize fitted(QSize wanted, QSize minimum, QSize available);
    // A kept frame (its corner and size) on the free area of one of `areas`: the one it lies on
    // most, else the nearest; no larger than that area, its top edge never above the area's.
    static QRect clamped(QRect kept, const QList<QRect>& areas);
    static QString defaultsKey(const QString& windowName);
    // The kit window behind a widget, prepared if it is one; false for any other widget.
    static bool prepareWindow(QWidget* window, bool* placed = nullptr);

private:
    QRect keptGeometry() const;
    static QList<QRect> availableAreas();

    QPointer<QWidget> m_window;
    QPointer<WindowModel> m_model;
    bool m_prepared = false;
    bool m_textKept = false;
    bool m_settling = false;
    // Later looks at a window not framed yet, made on a timer of the window's.
    int m_looks = 0;
    bool m_lookPending = false;
};

} // namespace sv

#pragma once

// The popover as a small frameless window by the tray icon: the pointer, a header with the
// status area (progress ring, tick, status line, queue count, recording time and its stop
// button), the list of uploads (PopoverListView over the PopoverListModel) and the upload
// buttons. A click anywhere else closes it. It takes the keyboard when it opens: the arrows move
// through the rows and then the buttons, Return copies the chosen row's link (or presses the
// chosen button), Escape closes it.

#include "popover/StatusItemPopup.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace sv {

class PCProgressView;
class PopoverListModel;
class PopoverListView;
class PreviewPopoverRegistry;
class PyramidView;
class ScopedObserver;
class StatusItemPopupModel;
class WindowTranslucency;

class StatusItemPopupWindow : public QWidget {
    Q_OBJECT
public:
    // `iconPlace` gives the tray icon's place on the screen (empty when the tray does not say).
    StatusItemPopupWindow(StatusItemPopupModel& model, PopoverListModel& list,
                          PopoverMenuItems menu, std::function<QRect()> iconPlace,
                          PreviewPopoverRegistry* previews = nullptr, QWidget* parent = nullptr);
    ~StatusItemPopupWindow() override;

    // Opens under the tray icon (as the model's showRequested does); a stand-alone window opens
    // as showAsWindow() does.
    void showAtIcon();
    // Where the desktop has no tray: before the first showing, the popover becomes an ordinary
    // window with a frame and a menu bar holding `trayMenu` (the tray menu's items), which stays
    // open while its buttons are used (it goes for a capture, as the popover does) and closes on
    // Escape, Ctrl+W or its frame's button.
    void makeStandalone(QMenu* trayMenu);
    bool isStandalone() const { return m_standalone; }
    // Shows the stand-alone window at the top right of the pointer's screen (raised and active
    // when it is open already).
    void showAsWindow();
    PopoverListView* listView() const { return m_list; }
    PCProgressView* progressView() const { return m_ring; }
    // Where the popover's own menu opens: 20 right of the "…" button's left edge and 10 below
    // its top edge, on the screen.
    QPoint menuAnchor() const;

Q_SIGNALS:
    // The "…" button: the full status menu.
    void menuRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStatus();
    // Where nothing blends, the window is cut to its frame and its pointer.
    void applyShape();
    // Where the arrows move: the list's rows and its own buttons from top to bottom, then the
    // popover's buttons row by row.
    QList<QWidget*> keyboardStops() const;
    void moveFocus(int step);

    WindowTranslucency* m_look;
    StatusItemPopupModel& m_model;
    PopoverListModel& m_listModel;
    PopoverMenuItems m_menu;
    QHash<QString, QWidget*> m_quickDial; // by the status-menu item each runs
    std::function<QRect()> m_iconPlace;
    PyramidView* m_topArrow;
    PyramidView* m_bottomArrow;
    PCProgressView* m_ring;
    QPushButton* m_menuButton = nullptr;
    QWidget* m_ringWrapper;
    QLabel* m_tick;
    QLabel* m_status;
    QLabel* m_queueImage;
    QLabel* m_queueText;
    QLabel* m_recordingTimer;
    QToolButton* m_recordingStop;
    PopoverListView* m_list;
    bool m_standalone = false;
    std::unique_ptr<ScopedObserver> m_raiseObserver;
};

} // namespace sv

#pragma once

// The popover as a small frameless window by the tray icon: the pointer, a header with the
// status line, the newest uploads (or the import of older preferences, or the empty view), and
// the upload buttons. A click anywhere else closes it.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;
class QLabel;

namespace sv {

class PyramidView;
class ScopedObserver;
class StatusItemModel;
class StatusItemPopupModel;
class StatusMenuModel;

class StatusItemPopupWindow : public QWidget {
    Q_OBJECT
public:
    // `iconPlace` gives the tray icon's place on the screen (empty when the tray does not say).
    StatusItemPopupWindow(StatusItemPopupModel& model, StatusItemModel& item, StatusMenuModel& menu,
                          std::function<QRect()> iconPlace, QWidget* parent = nullptr);
    ~StatusItemPopupWindow() override;

    // Rebuilds the list from the history.
    void reload();
    // Opens under the tray icon with the list rebuilt (as the model's showRequested does).
    void showAtIcon();

Q_SIGNALS:
    // The "…" button: the full status menu.
    void menuRequested();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    StatusItemPopupModel& m_model;
    StatusItemModel& m_item;
    StatusMenuModel& m_menu;
    std::function<QRect()> m_iconPlace;
    PyramidView* m_topArrow;
    PyramidView* m_bottomArrow;
    QLabel* m_status;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
};

} // namespace sv

#pragma once

// The tray icon and its menu, bound to the status-item and status-menu models. The menu is made
// from the menu model's rows each time it opens (the connections change); the icon is drawn
// again when the desktop's palette changes.

#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace sv {

class StatusItemModel;
class StatusMenuModel;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(StatusItemModel& item, StatusMenuModel& menu, QObject* parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    QMenu* menu() const { return m_menu.get(); }
    // Opens the menu by the icon (or at the pointer when the tray gives no place).
    void showMenu();
    // Whether a tray shows the icon (a desktop without one shows nothing).
    bool isShown() const;
    // The tray's own balloon; false when there is no tray to show it.
    bool showMessage(const QString& title, const QString& body);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshIcon();
    void rebuildMenu();

    StatusItemModel& m_item;
    StatusMenuModel& m_menuModel;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace sv

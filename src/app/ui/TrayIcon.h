#pragma once

// The tray icon and its menu, bound to the status-item and status-menu models.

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

private:
    void refreshIcon();

    StatusItemModel& m_item;
    StatusMenuModel& m_menuModel;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace sv

#pragma once

// The tray icon and its menu, bound to the status-item and status-menu models. The menu is made
// from the menu model's rows each time it opens (the connections change); the icon is drawn
// again when the desktop's palette changes.
//
// Where an XEmbed tray is on the display and no StatusNotifierItem host on the bus, the icon is
// a window of our own in that tray (XEmbedTrayIcon): it takes drops, which go to the drop router
// as drops on the status item. Elsewhere QSystemTrayIcon shows it; that protocol carries no
// drops (files go to the drop zone).

#include <QObject>
#include <QRect>
#include <memory>

class QMenu;
class QMimeData;
class QSystemTrayIcon;

namespace sv {

class DropSink;
class StatusItemModel;
class StatusMenuModel;
class XEmbedTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `drops`: where drops on an icon that takes them go (nullptr: none are taken).
    TrayIcon(StatusItemModel& item, StatusMenuModel& menu, DropSink* drops = nullptr,
             QObject* parent = nullptr);
    ~TrayIcon() override;

    // The one of the two icons in use (the other is nullptr).
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    XEmbedTrayIcon* embeddedIcon() const { return m_embedded.get(); }
    // The icon's place on the screen; empty when the tray tells none.
    QRect geometry() const;
    QMenu* menu() const { return m_menu.get(); }
    // Opens the menu by the icon (or at the pointer when the tray gives no place).
    void showMenu();
    // Whether a tray shows the icon (a desktop without one shows nothing).
    bool isShown() const;
    // Whether the desktop has a tray to show an icon in: a StatusNotifierItem watcher on the
    // session bus or an XEmbed tray on the display (GNOME without its extension has neither).
    static bool trayOnDesktop();
    // The same for this icon: known without asking when it went to an XEmbed tray (one was
    // there to take it).
    bool trayOnDesktopForIcon() const;
    // The tray's own balloon; false when there is no tray to show it.
    bool showMessage(const QString& title, const QString& body);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshIcon();
    void rebuildMenu();
    void drop(const QMimeData* data, Qt::KeyboardModifiers modifiers, bool overIcon);

    StatusItemModel& m_item;
    StatusMenuModel& m_menuModel;
    std::unique_ptr<QMenu> m_menu;
    DropSink* m_drops = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<XEmbedTrayIcon> m_embedded;
};

} // namespace sv

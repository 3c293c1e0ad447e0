#pragma once

// A tray icon of our own for the X11 system trays that embed their icons (XEmbed): a small
// window handed to the tray that owns `_NET_SYSTEM_TRAY_S<screen>`, which draws one icon and
// takes the pointer and drops itself. Unlike the StatusNotifierItem protocol (what
// QSystemTrayIcon speaks where a host is on the session bus) such a window is an ordinary drop
// target: Qt marks it XdndAware, so files, links and text dragged onto the icon arrive here.
//
// A left press (with or without Ctrl) reports `leftPressed` once; a right press reports
// `menuRequested`. When the tray goes away the window is taken back and hidden, and it docks
// again in the next tray that announces itself (the MANAGER message on the root window).
// Main thread; only on the xcb platform.

#include <QIcon>
#include <QMimeData>
#include <QWidget>
#include <memory>

namespace sv {

class XEmbedTrayIcon : public QWidget {
    Q_OBJECT
public:
    // How far beyond the window a drop still counts as one on the icon.
    static constexpr int kDropMargin = 20;

    // Whether this display has an XEmbed tray to dock in and the session bus no
    // StatusNotifierItem watcher (where there is one, QSystemTrayIcon is the better icon).
    static bool wanted();
    // Whether a tray owns the selection of the application's screen now.
    static bool trayPresent();
    // Whether a drop at `pos` (in the icon's coordinates) lands on an icon of `size`.
    static bool dropLandsOn(QSize size, QPoint pos);

    explicit XEmbedTrayIcon(QWidget* parent = nullptr);
    ~XEmbedTrayIcon() override;

    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }
    // Asks the tray to embed the window; false when no tray is there.
    bool dock();
    // Whether a tray holds the window now.
    bool isDocked() const { return m_docked; }
    // The icon's place on the screen (empty while not docked).
    QRect globalGeometry() const;

Q_SIGNALS:
    void leftPressed();
    void menuRequested();
    void dockedChanged(bool docked);
    // A drop on the icon: its data, the keys held at the drop and whether it landed on the icon.
    void dropped(const QMimeData* data, Qt::KeyboardModifiers modifiers, bool overIcon);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class NativeWatch;
    void setDocked(bool docked);
    void trayAnnounced();

    QIcon m_icon;
    bool m_docked = false;
    std::unique_ptr<NativeWatch> m_watch;
};

} // namespace sv

#pragma once

// The small window that opens from the tray icon (the popover): whether it is open, which side
// of the icon it is laid out for, and where it goes. The tray menu stays for a right click; a
// left click, a reopen of the application and `ShowPopover` / `TogglePopover` open this window.
// The widget (ui) shows and hides it as told and reports when it was closed by the system (a
// click outside it).

#include "platform/NotificationCenter.h"
#include "store/Upload.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace sv {

struct PopoverPlacement {
    bool rightEdge = false;
    QPoint topLeft;                   // of the popover window, in screen coordinates
    bool below = true;                // under the icon (a panel at the top), else above it
    double triangleRightConstant = 0; // the pointer's shift from the popover's centre
    QString headerImage;              // "Topbar" or "Topbar-Right"
};

// What the popover's list shows: the import of the older version's preferences while that is on
// offer, else the newest uploads (history records with an identifier), else the empty view.
struct PopoverContent {
    enum Kind { ImportOlderPreferences, NoUploads, RecentUploads } kind = NoUploads;
    QList<Upload> uploads; // newest first
};
PopoverContent popoverContent(int limit = 5, std::function<bool()> offersOlderImport = {});

class Clipboard;
class UrlOpener;

// What the popover's buttons use: the clipboard, the link opener and the import of the older
// version's preferences.
struct StatusItemPopupServices {
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<UrlOpener> urls;
    std::function<void()> importOlderPreferences;
    // The shared clipboard and opener; no import.
    static StatusItemPopupServices standard();
};

// The status menu's items the popover offers as buttons: their titles and what they do.
struct PopoverMenuItems {
    std::function<QString(const QString& item)> title;
    std::function<void(const QString& item)> trigger;
};

class StatusItemPopupModel : public QObject {
    Q_OBJECT
public:
    // `isUploading`: closing shows the cached progress icon again instead of the idle one.
    explicit StatusItemPopupModel(std::function<bool()> isUploading, QObject* parent = nullptr);
    ~StatusItemPopupModel() override;

    bool isActive() const { return m_active; }
    bool isVisible() const { return m_visible; }
    bool hasBeenRight() const { return m_hasBeenRight; }
    bool hasBeenCenter() const { return m_hasBeenCenter; }
    QString headerImage() const { return m_headerImage; }
    double triangleRightConstant() const { return m_triangleRightConstant; }

    // Where a popover of this size goes for an icon at `icon` on a screen whose free area is
    // `visibleFrame`; a popover that would run past the right edge takes the right-edge layout.
    // Changes the layout flags only when the side changes.
    PopoverPlacement place(const QRect& icon, const QSize& popover, const QRect& visibleFrame,
                           double imageWidth = 22);

    void showPopover();
    void hidePopover();
    void togglePopover();
    // The widget closed by itself (a click elsewhere).
    void popoverClosed();

    // The popover's texts: its heading, the empty state and the offer to import older
    // preferences, and its "…" button (the status menu's rows).
    static QString heading();
    static QString noUploadsText();
    static QString olderPreferencesText();
    static QString importTitle();
    static QString menuTitle();
    static QString menuToolTip();
    // The header's status: the tray's tool tip without the name the header already shows
    // ("uploading… 40 %", "offline").
    static QString statusLine(const QString& toolTip);
    // The status-menu items the popover offers as buttons, in order.
    static QStringList buttonItems();

    // What its rows and buttons do, through the services it was given.
    void setServices(StatusItemPopupServices services) { m_services = std::move(services); }
    Q_INVOKABLE void copyLink(const QString& link);
    Q_INVOKABLE void openLink(const QString& link);
    Q_INVOKABLE void importOlderPreferences();

Q_SIGNALS:
    void showRequested();
    void hideRequested();
    void activeChanged(bool active);

private:
    void setActive(bool active);

    std::function<bool()> m_isUploading;
    StatusItemPopupServices m_services = StatusItemPopupServices::standard();
    bool m_active = false;
    bool m_visible = false;
    bool m_hasBeenRight = false;
    bool m_hasBeenCenter = false;
    QString m_headerImage = QStringLiteral("Topbar");
    double m_triangleRightConstant = 0;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
};

} // namespace sv

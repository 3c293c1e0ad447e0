#pragma once

// A tray item that stands for a status item with a text title: a tray icon cannot show text, so
// the title is drawn as its icon (fitted to the icon) and given whole as its tool tip.

#include <QIcon>
#include <QString>
#include <memory>

class QSystemTrayIcon;

namespace sv {

// The title drawn as an icon of 44 × 22, its font reduced until it fits.
QIcon titleIcon(const QString& title);

class TitleStatusItem {
public:
    TitleStatusItem();
    ~TitleStatusItem();
    // Shows the item with this title; "" removes it.
    void setTitle(const QString& title);
    bool isVisible() const;

private:
    std::unique_ptr<QSystemTrayIcon> m_item;
};

} // namespace sv

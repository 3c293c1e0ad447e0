#pragma once

// The status menu: its rows in order and what each does. The tray icon builds its menu from
// rows() with the kit's menu builder, the popover takes its buttons' titles and its "…" menu from
// the same rows, and the `.desktop` file's actions and `skyvessel --action NAME` reach the same
// items by name.

#include "platform/MenuRow.h"

#include <QObject>
#include <QString>
#include <vector>

namespace sv {

using StatusMenuItem = MenuRow;

class StatusMenuModel : public QObject {
    Q_OBJECT
public:
    // The connection submenu's rows are named this followed by the connection's key.
    static constexpr const char* kConnectionPrefix = "connection:";

    explicit StatusMenuModel(QObject* parent = nullptr);

    // The fixed items in order (separators included), without the connection submenu.
    static const std::vector<MenuRow>& items();
    // The menu as it stands now: the items with the connections as a submenu (the active one
    // checked) when there are any.
    static std::vector<MenuRow> rows();
    static bool hasItem(const QString& name);
    // The title of an item; empty for an unknown name.
    static QString title(const QString& name);

    // False for an unknown name.
    Q_INVOKABLE bool trigger(const QString& name);
    // The file the user chose after chooseFileRequested(); a path that vanished is skipped.
    Q_INVOKABLE void uploadChosenFile(const QString& path);
    // "Select File to Upload": the file dialog's title.
    static QString chooseFileTitle();

private:
    bool triggerCapture(const QString& name);
    bool triggerWindow(const QString& name);

Q_SIGNALS:
    // "Upload File…": the widget asks for a file or folder, starting in the home folder.
    void chooseFileRequested();
    // "Quit Skyvessel".
    void quitRequested();
};

} // namespace sv

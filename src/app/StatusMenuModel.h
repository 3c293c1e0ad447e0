#pragma once

// The status menu: its rows in order and what each does. The tray icon builds its menu from
// rows() with the kit's menu builder, the popover takes its buttons' titles and its "…" menu from
// the same rows, and the `.desktop` file's actions and `skyvessel --action NAME` reach the same
// items by name.

#include "platform/MenuRow.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace sv {

using StatusMenuItem = MenuRow;

class StatusMenuModel : public QObject {
    Q_OBJECT
public:
    // The connection submenu's rows are named this followed by the connection's key.
    static constexpr const char* kConnectionPrefix = "connection:";

    explicit StatusMenuModel(QObject* parent = nullptr);

    // The status item's menu in order (separators included), without key equivalents and the
    // connection submenu.
    static const std::vector<MenuRow>& items();
    // The items reached by name that the menu does not show.
    static const std::vector<MenuRow>& otherItems();
    // The menu's items with the key equivalents of the stored shortcuts, read once per process.
    static std::vector<MenuRow> menuItems();
    // The user-defaults key of the shortcut an item shows; empty for none.
    static QString shortcutKey(const QString& name);
    // The key equivalent of the shortcut stored under that key; empty when none decodes.
    static QString keyEquivalentFor(const QString& defaultsKey);
    // The captures start this long after the popover was asked to close.
    static constexpr int kCaptureDelayMs = 500;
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
    // The image the user chose after chooseImageRequested(): copied to a name of its own in the
    // application folder and opened in the annotation editor; "Unable to open image file" when
    // it cannot be copied or read.
    Q_INVOKABLE void annotateChosenImage(const QString& path);
    // "Select an existing image file to annotate and upload:": the image dialog's message.
    static QString chooseImageMessage();
    // The types of file the image dialog offers.
    static QStringList imageTypes();
    // "Select File to Upload": the file dialog's title.
    static QString chooseFileTitle();
    // "Choose Folder…": the file dialog's button that takes the folder.
    static QString chooseFolderTitle();

private:
    bool triggerCapture(const QString& name);
    bool triggerWindow(const QString& name);

Q_SIGNALS:
    // "Upload File…": the widget asks for a file or folder, starting in the home folder.
    void chooseFileRequested();
    // "Annotate Image…": the widget asks for one image file, starting in the home folder.
    void chooseImageRequested();
    // "Quit Skyvessel".
    void quitRequested();
};

} // namespace sv

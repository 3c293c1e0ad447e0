#pragma once

// The Connections settings page: every stored connection, one row each, in the user's order.
// The page keeps no copy of the list: the row count, each row and each action read the shown
// list afresh (the store's sorted list, only the chooser's connections while the filter is on).
// Row actions take their target row from the argument (the row a button or menu was used on,
// which becomes the only selected row) or, with -1, from the selection.
//
// Sheets (rename, shortcut, upload preferences, the edit page) are asked for with the
// ...Requested signals; the widget ends them with the finish... calls. What the application
// shell does (shortcut registration, the wizard, the help article, export and sharing) comes
// through the hooks below, which the application installs.

#include "platform/Dict.h"
#include "platform/NotificationCenter.h"
#include "platform/Shortcut.h"
#include "store/ConnectionDefaults.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class Keyring;
class UserDefaults;
class VXCoreDataService;

namespace connectionlisthooks {
// Each hook is empty until installed; an empty hook does nothing.
struct Hooks {
    std::function<void(const QString& key)> unregisterShortcut; // before a connection goes
    std::function<void()> registerShortcuts;                    // after a shortcut changed
    std::function<void()> openWizard;                           // the add button
    std::function<void()> openHelp;                             // the help button
    // The export and share items of the row menu, with the keys of the target rows.
    std::function<void(const QStringList& keys)> exportConnections;
    std::function<void(const QStringList& keys)> shareConnections;
};
void install(Hooks hooks);
const Hooks& hooks();
} // namespace connectionlisthooks

class SettingsConnectionsViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowsChanged)
    Q_PROPERTY(int selectedRow READ selectedRow WRITE selectRow NOTIFY selectionChanged)
    Q_PROPERTY(bool filterShowInChooser READ filterShowInChooser WRITE setFilterShowInChooser NOTIFY
                   filterChanged)
    Q_PROPERTY(QString filterIconName READ filterIconName NOTIFY filterChanged)

public:
    static inline const QString kIdentifier = QStringLiteral("VC_Connections");
    static inline const QString kDragMimeType = QStringLiteral("net.lumeno.Skyvessel5.connection");
    static constexpr int kRowHeight = 40;

    SettingsConnectionsViewController(VXCoreDataService& store, Keyring& keyring,
                                      UserDefaults& plain, ConnectionDefaults defaults,
                                      QObject* parent = nullptr);
    // Over the shared store, keyring and defaults.
    explicit SettingsConnectionsViewController(QObject* parent = nullptr);
    ~SettingsConnectionsViewController() override;

    // The shown list: copies of the records with `key` set, in sortIndex order.
    List shownList() const;
    int rowCount() const;
    // One row as the row view shows it: "key", "name", "uploadMethod", "imageName",
    // "isDefault", "autoDeletion", "showInChooser", "hasShortcut". Empty outside the list.
    Q_INVOKABLE QVariantMap row(int row) const;
    // Every row from one reading of the shown list (a reload of the whole table).
    QList<QVariantMap> rows() const;
    Dict record(int row) const;

    int selectedRow() const { return m_selectedRow; }
    void selectRow(int row);
    // The keys of the selected rows (one at most): what the export and share items work on.
    QStringList selectedKeys() const;

    bool filterShowInChooser() const { return m_filter; }
    void setFilterShowInChooser(bool on);
    Q_INVOKABLE void updateFilterAction() { setFilterShowInChooser(!m_filter); }
    QString filterIconName() const;

    // Row actions; `row` -1 takes the selection.
    Q_INVOKABLE void makeDefault(int row = -1);
    Q_INVOKABLE void showInChooserAction(int row = -1);
    Q_INVOKABLE void renameConnection(int row = -1);
    Q_INVOKABLE void editConnection(int row = -1);
    Q_INVOKABLE void editPreferences(int row = -1);
    Q_INVOKABLE void shortcut(int row = -1);
    Q_INVOKABLE void deleteConnection(int row = -1);
    Q_INVOKABLE void duplicateAction(int row = -1);
    Q_INVOKABLE void exportConnection(int row = -1);
    Q_INVOKABLE void synchronizeConnection(int row = -1);
    Q_INVOKABLE void addConnectionBtn();
    Q_INVOKABLE void openHelpBtn();

    // The end of the rename sheet: only Save (accepted) with at least two characters renames.
    void finishRename(const QString& key, const QString& text, bool accepted);
    // The end of the shortcut sheet: only Save stores what the recorder holds (nothing clears).
    void finishShortcut(const QString& key, const std::optional<Shortcut>& shortcut, bool accepted);
    // Stores a shortcut for a connection without a sheet (svtool); false for an unknown key.
    bool storeShortcut(const QString& key, const std::optional<Shortcut>& shortcut);

    // Drag and drop: the drag data of rows (a keyed archive of their connection keys), and the
    // drop of such data before shown row `beforeRow` (rowCount: at the end). The dragged
    // connection goes before the connection it was dropped on, in the full order. False when
    // the data cannot be read or names no stored connection.
    QByteArray dragData(const QList<int>& rows) const;
    static QStringList keysFromDragData(const QByteArray& data);
    bool acceptDrop(const QByteArray& data, int beforeRow);
    Q_INVOKABLE bool dropRow(int row, int beforeRow);

    // The wizard page identifier that edits a connection type; empty for a type without one.
    static QString editPageForType(const QString& uploadMethod);
    // The refusal of duplicating a type; empty when it can be duplicated.
    static QString duplicationRefusal(const QString& uploadMethod);
    // Stores a copy of the record; its key, or empty when refused or failed.
    QString duplicate(const Dict& record);

Q_SIGNALS:
    void rowsChanged();
    void selectionChanged();
    void filterChanged();
    void scrollToBottomRequested();
    void renameRequested(const QString& key, const QString& name);
    void shortcutRequested(const QString& key, const QString& shortcutText,
                           const QByteArray& shortcutData);
    void preferencesRequested(const QString& key, const QString& uploadMethod, const QString& name);
    // A provider page loaded with the record, to be shown as a sheet of the page.
    void editRequested(const QString& pageIdentifier, const QVariantMap& record);
    // Sheets still open end (the page goes).
    void endSheetsRequested();

public Q_SLOTS:
    void reloadData();

private:
    QVariantMap rowOf(const Dict& record, const QString& activeKey) const;
    int targetRow(int row);
    bool isUploading() const;
    void noRowAlert() const;
    void saveConnection(const Dict& record);
    void removeConnection(const Dict& element, int row, const List& shown);

    VXCoreDataService& m_store;
    Keyring& m_keyring;
    UserDefaults& m_plain;
    ConnectionDefaults m_defaults;
    bool m_filter = false;
    int m_selectedRow = -1;
    std::unique_ptr<ScopedObserver> m_reloadObserver;
    std::unique_ptr<ScopedObserver> m_scrollObserver;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sv

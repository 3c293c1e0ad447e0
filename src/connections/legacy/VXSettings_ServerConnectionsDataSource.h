#pragma once

// The connection table of the older connection pane: every stored connection in its order (the
// default one marked), one placeholder row while there is none, the selection (kept by
// connection, so that a reload that moves rows keeps the edited one selected, and kept between
// openings), adding a connection by the create controls' tag and deleting one with every
// keyring item it owns.
//
// A change of selection posts "reloadSettings", on which the pane loads the selected
// connection; adding posts "openSheetAfterCreatedConnection" with the new key under
// "connection".

#include "platform/Dict.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace sv {

class Keyring;
class ScopedObserver;
class UserDefaults;
class VXCoreDataService;

class VXSettings_ServerConnectionsDataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfRows READ numberOfRows NOTIFY rowsChanged)
    Q_PROPERTY(bool noConnections READ noConnections NOTIFY rowsChanged)
    Q_PROPERTY(int rowHeight READ rowHeight NOTIFY rowsChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText CONSTANT)
    Q_PROPERTY(QString defaultLabel READ defaultLabel CONSTANT)
public:
    static constexpr int kRowHeight = 33;
    static constexpr int kPlaceholderRowHeight = 60;
    // The user-defaults key of the selected connection's key.
    static inline const QString kSelectionKey = QStringLiteral("legacyConnectionsSelectedKey");

    VXSettings_ServerConnectionsDataSource(VXCoreDataService& store, Keyring& keyring,
                                           UserDefaults& plain, QObject* parent = nullptr);
    ~VXSettings_ServerConnectionsDataSource() override;

    // The connection type a create control's tag makes; nothing for tag 7.
    static std::optional<QString> typeForTag(int tag);

    // The stored connections, each with its key, in the table's order.
    List sortedConnections() const;
    // Rows of the table (1 for the placeholder when there is no connection).
    int numberOfRows() const;
    bool noConnections() const;
    int rowHeight() const { return noConnections() ? kPlaceholderRowHeight : kRowHeight; }
    // One entry per connection: "key", "name", "title" (the name, marked when it is the
    // default), "uploadMethod", "imageName", "isDefault", "selected".
    QList<QVariantMap> rows() const;
    QString placeholderText() const;
    QString defaultLabel() const;

    // -1 when no stored connection is selected.
    int selectedRow() const;
    QString selectedKey() const;
    // The selected connection's record with its key; empty when none is selected.
    Dict selectedConnection() const;
    Q_INVOKABLE void selectRow(int row);
    void selectKey(const QString& key);

    // The create controls: a connection of the tag's type.
    Q_INVOKABLE void addConnectionBtn(int tag);
    // A new connection "New Connection" of that type with four fields (name, created, key,
    // uploadMethod), selected; the first one becomes the default. Its key, or "" on failure.
    QString addConnection(const QString& type);
    // Deletes the connection of `row` (-1: the selected one), after the question unless
    // forced; the default moves to the first remaining connection when it goes.
    Q_INVOKABLE void deleteConnection(int row = -1, bool force = false);

Q_SIGNALS:
    void rowsChanged();
    void selectionChanged();

public Q_SLOTS:
    void reloadData();

private:
    void setSelection(const QString& key, bool notify);
    void remove(const Dict& record, int row, qsizetype countBefore);

    VXCoreDataService& m_store;
    Keyring& m_keyring;
    UserDefaults& m_plain;
    QString m_selectedKey;
    std::unique_ptr<ScopedObserver> m_reloadObserver;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sv

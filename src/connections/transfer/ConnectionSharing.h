#pragma once

// Sharing one connection with the user's other computers through the sync folder: its export
// file as Documents/<id>.svconn (encrypted with a passphrase the user chooses) and an entry
// {name, id, date} under "sync_connections" in the folder's key-value store. Another computer
// lists the entries in the wizard's sidebar and imports the chosen file the ordinary way.
//
// <id> is the connection key, "unknown" for a record without one. Entries come from a folder
// that other programs write, so an id names a file only when it is a canonical UUID or
// "unknown": any other entry is skipped and never leads to a file outside Documents/.

#include "connections/transfer/ConnectionTransfer.h"
#include "platform/Dict.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace sv {

class SyncFolder;

struct SharedConnection {
    QString id;
    QString name;
    QDateTime date;
};

class ConnectionSharing {
public:
    static inline const QString kStoreKey = QStringLiteral("sync_connections");

    ConnectionSharing(SyncFolder& folder, ConnectionTransfer transfer, QString window = {});

    static bool isShareableId(const QString& id);

    bool isAvailable() const;
    // The entries whose id can name a file, in the store's order.
    QList<SharedConnection> entries() const;
    // Every entry of the store (the count the Sync page shows).
    int count() const;

    // Writes the file, then the entry; the store is changed only when the file was written.
    Status share(const Dict& record, const QString& passphrase);
    // Removes the file of every entry that can name one, then the whole entry list.
    Status deleteAll();
    // The file of an entry ("" when the id names none).
    QString filePath(const QString& id) const;

    // The row action "Synchronize…": passphrase twice, share, alert.
    void shareConnections(const QStringList& keys, ConnectionTransfer::Done done = {});
    // The wizard sidebar's import: the list of entries to choose from; the chosen file goes to
    // `import` half a second later, or the unreadable alert when it is not there.
    void importFromSyncFolder(std::function<void(const QString& path)> import);

private:
    SyncFolder& m_folder;
    ConnectionTransfer m_transfer;
    QString m_window;
};

} // namespace sv

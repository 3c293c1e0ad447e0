#pragma once

// Creating and deleting connections: the record fields every new connection gets, its secret in
// the keyring, and the hand-over of the default connection when the default one is deleted.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <future>

namespace sv {

class Keyring;
class VXCoreDataService;

struct NewConnection {
    QString uploadMethod;
    QString name;
    Dict fields;    // type-specific fields; never a secret
    QString secret; // stored in the keyring; empty stores nothing
};

struct ConnectionRemoval {
    bool wasActive = false; // the deleted connection was the default one
    QString newActiveKey;   // the connection that became the default, if any
    // Ready once the connection's keyring items are gone (they go on a global queue, after the
    // record); the first item that could not be removed is its Error, also logged.
    std::shared_future<Status> secretsRemoved;
};

class ConnectionEditor {
public:
    ConnectionEditor(VXCoreDataService& store, Keyring& keyring);
    static ConnectionEditor standard();

    // The new connection's key. The secret is stored first: when the keyring refuses it, no
    // connection is created.
    Result<QString> create(const NewConnection& connection);
    // Removes the record, then every keyring item of the connection on a global queue: the
    // keyring must outlive that work (the shared one does; with another, wait for
    // `secretsRemoved`).
    Result<ConnectionRemoval> remove(const QString& key);

private:
    VXCoreDataService& m_store;
    Keyring& m_keyring;
};

} // namespace sv

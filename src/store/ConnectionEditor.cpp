#include "store/ConnectionEditor.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"

#include <QDateTime>
#include <QUuid>

namespace sv {

ConnectionEditor::ConnectionEditor(VXCoreDataService& store, Keyring& keyring)
    : m_store(store), m_keyring(keyring) {}

ConnectionEditor ConnectionEditor::standard() {
    return ConnectionEditor(VXCoreDataService::sharedInstance(), Keyring::shared());
}

Result<QString> ConnectionEditor::create(const NewConnection& connection) {
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Dict record = connection.fields;
    record.insert(connkeys::name, connection.name);
    record.insert(connkeys::created, QDateTime::currentDateTimeUtc());
    record.insert(connkeys::key, key);
    record.insert(connkeys::uploadMethod, connection.uploadMethod);
    record.insert(connkeys::sortIndex, m_store.getNextSortIndexForNewConnection());

    ConnectionSecrets secrets(m_keyring);
    if (!connection.secret.isEmpty()) {
        if (Status s = secrets.write(record, connection.secret); !s)
            return s.error();
    }
    Dict connections = m_store.getConnections();
    connections.insert(key, record);
    if (Status s = m_store.saveConnections(connections); !s) {
        // Leave no orphaned secret behind.
        secrets.removeAll(record);
        return s.error();
    }
    return key;
}

Result<ConnectionRemoval> ConnectionEditor::remove(const QString& key) {
    Dict connections = m_store.getConnections();
    if (!connections.contains(key))
        return makeError(kAppErrorDomain, 1, QStringLiteral("No connection has the key \"%1\".").arg(key));
    const Dict record = dict::toDict(connections.value(key));
    ConnectionRemoval removal;
    removal.wasActive = m_store.getCurrectlyActiveConnection().value(connkeys::key).toString() == key ||
                        m_store.activeConnectionKey() == key;
    connections.remove(key);

    if (Status s = m_store.saveConnections(connections); !s)
        return s.error();
    if (removal.wasActive && !connections.isEmpty()) {
        const List sorted = m_store.getConnectionsDictionaryCorrectlySorted();
        removal.newActiveKey = dict::getString(sorted.first().toMap(), connkeys::key);
        m_store.setActiveConnection(removal.newActiveKey);
    }
    Dict withKey = record;
    withKey.insert(connkeys::key, key);
    if (Status s = ConnectionSecrets(m_keyring).removeAll(withKey); !s) {
        removal.secretRemovalError = s.error().message;
        SV_LOG_WARNING(QStringLiteral("Could not remove the keyring items of a deleted connection: %1")
                           .arg(s.error().message));
    }
    return removal;
}

} // namespace sv

#include "store/ConnectionEditor.h"

#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"

#include <QDateTime>
#include <QUuid>

namespace sv {

ConnectionEditor::ConnectionEditor(VXCoreDataService& store, Keyring& keyring)
    : m_store(store)
    , m_keyring(keyring) {}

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

    ConnectionSecrets secrets(m_keyring);
    if (!connection.secret.isEmpty()) {
        if (Status s = secrets.write(record, connection.secret); !s)
            return s.error();
    }
    // The sort index is the count of what is stored now, which another process may just have
    // changed.
    const Status saved = m_store.updateConnections([&record, &key](Dict& connections, QString&) {
        record.insert(connkeys::sortIndex, static_cast<qint64>(connections.size()));
        connections.insert(key, record);
        return Status();
    });
    if (!saved) {
        // Leave no orphaned secret behind.
        secrets.removeAll(record);
        return saved.error();
    }
    return key;
}

Result<ConnectionRemoval> ConnectionEditor::remove(const QString& key) {
    Dict record;
    ConnectionRemoval removal;
    const Status saved =
        m_store.updateConnections([&](Dict& connections, QString& active) -> Status {
            if (!connections.contains(key))
                return makeError(kAppErrorDomain, 1,
                                 QStringLiteral("No connection has the key \"%1\".").arg(key));
            record = dict::toDict(connections.value(key));
            // The default is the stored key, or the only connection when that key names none.
            removal.wasActive =
                active == key || (!connections.contains(active) && connections.size() == 1);
            connections.remove(key);
            // The rest are numbered 0…n−1 again, so that the next new connection (whose sort
            // index is the count) is listed last rather than tied with the last one.
            const List sorted = VXCoreDataService::sortedBySortIndex(connections, false);
            for (qsizetype i = 0; i < sorted.size(); ++i) {
                const QString k = dict::getString(sorted.at(i).toMap(), connkeys::key);
                Dict kept = dict::toDict(connections.value(k));
                kept.insert(connkeys::sortIndex, static_cast<qint64>(i));
                connections.insert(k, kept);
            }
            if (removal.wasActive && !sorted.isEmpty()) {
                removal.newActiveKey = dict::getString(sorted.first().toMap(), connkeys::key);
                active = removal.newActiveKey;
            }
            return {};
        });
    if (!saved)
        return saved.error();
    // Its uploads leave the history when due, but nothing is deleted from a server it no
    // longer names. The history belongs to the main thread.
    if (dispatch::isMainThread())
        VXCoreDataService::clearAutodeletionForConnection(key);
    // Each keyring item is a round trip to the keyring (and the search for every item of the
    // connection one more), which the caller does not wait for.
    Dict withKey = record;
    withKey.insert(connkeys::key, key);
    auto done = std::make_shared<std::promise<Status>>();
    removal.secretsRemoved = done->get_future().share();
    Keyring* keyring = &m_keyring;
    dispatch::global(dispatch::QoS::Default, [keyring, withKey, done] {
        Status s = ConnectionSecrets(*keyring).removeAll(withKey);
        if (!s)
            SV_LOG_WARNING(
                QStringLiteral("Could not remove the keyring items of a deleted connection: %1")
                    .arg(s.error().message));
        done->set_value(std::move(s));
    });
    return removal;
}

} // namespace sv

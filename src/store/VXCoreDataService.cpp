#include "store/VXCoreDataService.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionKeys.h"
#include "store/HistoryStore.h"

#include <algorithm>

namespace sv {

VXCoreDataService& VXCoreDataService::sharedInstance() {
    // A function-local static is created exactly once, also under concurrent first use.
    static VXCoreDataService instance(SecureDefaults::standard(), UserDefaults::standard());
    return instance;
}

namespace {
HistoryStore* g_historyStore = nullptr; // made on first use, lives as long as the process
}

namespace {
HistoryStore& unopenedHistoryStore() {
    static HistoryStore* store = [] {
        g_historyStore = new HistoryStore();
        return g_historyStore;
    }();
    return *store;
}
} // namespace

HistoryStore& VXCoreDataService::historyStore() {
    static HistoryStore* store = [] {
        HistoryStore* opened = &unopenedHistoryStore();
        (void)opened->initCoreData();
        return opened;
    }();
    return *store;
}

void VXCoreDataService::openHistoryStoreAhead() {
    unopenedHistoryStore().openAhead();
}

void VXCoreDataService::clearAutodeletionForConnection(const QString& connectionKey) {
    clearAutodeletionForConnection(historyStore(), connectionKey);
}

void VXCoreDataService::clearAutodeletionForConnection(HistoryStore& store,
                                                       const QString& connectionKey) {
    Error error;
    const auto keys =
        store.fetchKeys({HistoryPredicate::allOf({HistoryPredicate::connection(connectionKey),
                                                  HistoryPredicate::autodeleteFromServer()}),
                         HistorySort::None},
                        &error);
    if (!keys) {
        SV_LOG_ERROR(QStringLiteral("Failed to fetch uploads for connection %1: %2")
                         .arg(connectionKey, error.message));
        return;
    }
    for (const HistoryStore::UploadPtr& upload : store.uploadsWithKeys(*keys)) {
        upload->autodeleteType = 1;
        SV_LOG_INFO(
            QStringLiteral("Disabled automatic deletion for upload %1").arg(upload->identifier));
    }
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::reloadHistory); });
    if (const Status saved = store.save(); !saved)
        SV_LOG_ERROR(QStringLiteral("Could not save the automatic deletions of connection %1: %2")
                         .arg(connectionKey, saved.error().toString()));
}

void VXCoreDataService::closeHistoryStore() {
    if (g_historyStore)
        g_historyStore->close();
}

VXCoreDataService::VXCoreDataService(SecureDefaults& secure, UserDefaults& plain)
    : m_secure(secure)
    , m_plain(plain) {}

Dict VXCoreDataService::getConnections() const {
    {
        std::lock_guard lock(m_cacheMutex);
        if (m_conCache)
            return *m_conCache;
    }
    Dict stored;
    const QVariant value = m_secure.object(connkeys::connections);
    if (value.typeId() == QMetaType::QVariantMap)
        stored = value.toMap();
    else if (value.isValid())
        SV_LOG_ERROR(QStringLiteral("Connections dict empy…"));
    // Read before the application secret is loaded (the tray menu at start), the value only
    // looks absent: caching that would hide every connection for the rest of the process.
    if (!m_secure.hasSecret())
        return stored;
    std::lock_guard lock(m_cacheMutex);
    if (!m_conCache)
        m_conCache = std::make_shared<const Dict>(stored);
    return *m_conCache;
}

Dict VXCoreDataService::getConnectionWithKey(const QString& key) const {
    return dict::toDict(getConnections().value(key));
}

bool VXCoreDataService::hasConnectionWithKey(const QString& key) const {
    return !key.isEmpty() && getConnections().contains(key);
}

Status VXCoreDataService::saveConnections(const Dict& connections) {
    if (connections.isEmpty())
        SV_LOG_ERROR(QStringLiteral("Warning: Setting connections to empty dictionary"));
    if (Status s = m_secure.setObject(connkeys::connections, connections); !s) {
        SV_LOG_ERROR(QStringLiteral("Could not store the connections: %1").arg(s.error().message));
        return s;
    }
    {
        std::lock_guard lock(m_cacheMutex);
        m_conCache = std::make_shared<const Dict>(connections);
    }
    if (connections.size() == 1)
        setActiveConnection(connections.firstKey());
    m_plain.synchronize();
    NotificationCenter::defaultCenter().post(notes::ConnectionsChanged);
    return {};
}

Status VXCoreDataService::updateConnections(const ConnectionsChange& change) {
    Dict connections;
    QString active;
    QString activeBefore;
    bool refused = false;
    const Status s = m_secure.update(
        {connkeys::connections, connkeys::activeConnection}, [&](Dict& values) -> Status {
            connections = dict::toDict(values.value(connkeys::connections));
            const QVariant storedActive = values.value(connkeys::activeConnection);
            activeBefore =
                storedActive.typeId() == QMetaType::QString ? storedActive.toString() : QString();
            active = activeBefore;
            if (Status c = change(connections, active); !c) {
                refused = true;
                return c;
            }
            if (connections.isEmpty())
                SV_LOG_ERROR(QStringLiteral("Warning: Setting connections to empty dictionary"));
            if (connections.size() == 1)
                active = connections.firstKey();
            values.insert(connkeys::connections, connections);
            if (active != activeBefore)
                values.insert(connkeys::activeConnection, active);
            return {};
        });
    if (!s) {
        if (!refused)
            SV_LOG_ERROR(
                QStringLiteral("Could not store the connections: %1").arg(s.error().message));
        return s;
    }
    {
        std::lock_guard lock(m_cacheMutex);
        m_conCache = std::make_shared<const Dict>(connections);
    }
    m_plain.synchronize();
    if (active != activeBefore || connections.size() == 1)
        NotificationCenter::defaultCenter().post(notes::ReloadConnectionsTable);
    NotificationCenter::defaultCenter().post(notes::ConnectionsChanged);
    return {};
}

Status VXCoreDataService::setActiveConnection(const QString& key) {
    Status s = m_secure.setString(connkeys::activeConnection, key);
    if (!s)
        SV_LOG_ERROR(
            QStringLiteral("Could not store the active connection: %1").arg(s.error().message));
    m_plain.synchronize();
    NotificationCenter::defaultCenter().post(notes::ReloadConnectionsTable);
    return s;
}

QString VXCoreDataService::activeConnectionKey() const {
    return m_secure.stringForKey(connkeys::activeConnection);
}

Dict VXCoreDataService::getCurrectlyActiveConnection() const {
    const Dict connections = getConnections();
    const QString key = activeConnectionKey();
    if (!key.isEmpty() && connections.contains(key))
        return dict::toDict(connections.value(key));
    if (connections.size() == 1)
        return dict::toDict(connections.first());
    return {};
}

List VXCoreDataService::sortedBySortIndex(const Dict& connections, bool onlyChooser) {
    List records;
    for (auto it = connections.constBegin(); it != connections.constEnd(); ++it) {
        Dict record = dict::toDict(it.value());
        if (onlyChooser && !dict::getBool(record, connkeys::showInChooser))
            continue;
        record.insert(connkeys::key, it.key());
        records.append(record);
    }
    // A record without a sort index sorts before all others; equal indexes keep key order.
    std::stable_sort(records.begin(), records.end(), [](const QVariant& a, const QVariant& b) {
        const Dict da = a.toMap();
        const Dict db = b.toMap();
        const bool hasA = da.contains(connkeys::sortIndex);
        const bool hasB = db.contains(connkeys::sortIndex);
        if (hasA != hasB)
            return !hasA;
        return dict::getInt(da, connkeys::sortIndex) < dict::getInt(db, connkeys::sortIndex);
    });
    return records;
}

List VXCoreDataService::getConnectionsDictionaryCorrectlySorted() const {
    return sortedBySortIndex(getConnections(), false);
}

List VXCoreDataService::getConnectionsDictionaryCorrectlySortedAndFiltered(bool onlyChooser) const {
    return sortedBySortIndex(getConnections(), onlyChooser);
}

List VXCoreDataService::getChooserConnections() const {
    return sortedBySortIndex(getConnections(), true);
}

qint64 VXCoreDataService::getNextSortIndexForNewConnection() const {
    // The count, not the largest index plus one: indexes are not renumbered after a deletion.
    return getConnections().size();
}

void VXCoreDataService::moveConnectionFromSortIndex(qint64 from, qint64 to) {
    // Out-of-range positions change nothing and post nothing.
    updateConnections([from, to](Dict& connections, QString&) -> Status {
        if (!moveSortIndex(connections, from, to))
            return makeError(kAppErrorDomain, 1,
                             QStringLiteral("No connection is at that position."));
        return {};
    });
}

bool VXCoreDataService::moveSortIndex(Dict& connections, qint64 from, qint64 to) {
    List sorted = sortedBySortIndex(connections, false);
    const qint64 n = sorted.size();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return false;
    Dict moved = sorted.at(from).toMap();
    if (from < to) {
        for (qint64 k = from; k < to; ++k) {
            Dict record = sorted.at(k + 1).toMap();
            record.insert(connkeys::sortIndex, k);
            sorted[k] = record;
        }
    } else if (from > to) {
        for (qint64 k = from; k > to; --k) {
            Dict record = sorted.at(k - 1).toMap();
            record.insert(connkeys::sortIndex, k);
            sorted[k] = record;
        }
    }
    moved.insert(connkeys::sortIndex, to);
    sorted[to] = moved;

    for (const QVariant& v : std::as_const(sorted)) {
        const Dict record = v.toMap();
        connections.insert(dict::getString(record, connkeys::key), record);
    }
    return true;
}

List VXCoreDataService::merge(const List& left, const List& right) {
    List result;
    result.reserve(left.size() + right.size());
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        const QDateTime leftDate = dict::getDate(left.at(l).toMap(), connkeys::created);
        const QDateTime rightDate = dict::getDate(right.at(r).toMap(), connkeys::created);
        // The right element goes first only when the left one is strictly later.
        const bool leftLater = leftDate.isValid() && rightDate.isValid() && leftDate > rightDate;
        if (leftLater)
            result.append(right.at(r++));
        else
            result.append(left.at(l++));
    }
    while (l < left.size())
        result.append(left.at(l++));
    while (r < right.size())
        result.append(right.at(r++));
    return result;
}

List VXCoreDataService::mergeSort(const List& records) {
    if (records.size() <= 1)
        return records;
    const qsizetype half = records.size() / 2;
    return merge(mergeSort(records.mid(0, half)), mergeSort(records.mid(half)));
}

List VXCoreDataService::getConnectionsDictionaryCorrectlySorted_legacy() const {
    return legacySorted(getConnections());
}

List VXCoreDataService::legacySorted(const Dict& connections) {
    List records;
    for (auto it = connections.constBegin(); it != connections.constEnd(); ++it) {
        Dict record = dict::toDict(it.value());
        record.insert(connkeys::key, it.key());
        records.append(record);
    }
    return mergeSort(records);
}

void VXCoreDataService::createSortIndexFromLegacySorting() {
    if (m_plain.boolForKey(connkeys::hasCreatedSortIndex))
        return;
    // Marked before the conversion, so that a failing conversion is not retried at every start.
    m_plain.setBool(connkeys::hasCreatedSortIndex, true);
    updateConnections([](Dict& connections, QString&) -> Status {
        const List legacy = legacySorted(connections);
        if (legacy.isEmpty())
            return makeError(kAppErrorDomain, 1,
                             QStringLiteral("There are no connections to order."));
        for (qsizetype i = 0; i < legacy.size(); ++i) {
            const QString key = dict::getString(legacy.at(i).toMap(), connkeys::key);
            Dict record = dict::toDict(connections.value(key));
            record.insert(connkeys::sortIndex, static_cast<qint64>(i));
            connections.insert(key, record);
        }
        return {};
    });
}

void VXCoreDataService::invalidateCache() {
    std::lock_guard lock(m_cacheMutex);
    m_conCache.reset();
}

} // namespace sv

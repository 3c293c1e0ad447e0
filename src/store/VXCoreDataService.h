#pragma once

// The shared store of upload connections: every record lives in one dictionary (connection key →
// record) under "connections" in the encrypted user defaults, the default connection's key under
// "activeConnection". The decoded dictionary is cached for the life of the process; only
// saveConnections() and updateConnections() write it, so the cache stays true to what this
// process stored. An edit of the stored connections (add, remove, move, the default's hand-over)
// goes through updateConnections(), which works on what is stored now, so that edits made by
// several processes at once all survive.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace sv {

class HistoryStore;
class SecureDefaults;
class UserDefaults;

class VXCoreDataService {
public:
    static VXCoreDataService& sharedInstance();
    // A store over other defaults (tests); the shared instance uses the standard ones.
    VXCoreDataService(SecureDefaults& secure, UserDefaults& plain);

    Dict getConnections() const;
    // An empty Dict when no record is stored under the key.
    Dict getConnectionWithKey(const QString& key) const;
    bool hasConnectionWithKey(const QString& key) const;
    // Replaces the whole stored dictionary. An Error when the encrypted store cannot write.
    Status saveConnections(const Dict& connections);
    // Edits the stored connections and the default connection's key as one step: under the
    // defaults' cross-process lock `change` gets what is stored now (not the cache), edits it,
    // and the result is stored, cached and announced as saveConnections() does (a single record
    // becomes the default). An Error from `change` or from writing leaves everything as it was.
    // `change` must not use this store.
    using ConnectionsChange = std::function<Status(Dict& connections, QString& activeKey)>;
    Status updateConnections(const ConnectionsChange& change);

    Status setActiveConnection(const QString& key);
    QString activeConnectionKey() const;
    // The default connection's record, or an empty Dict.
    Dict getCurrectlyActiveConnection() const;

    List getConnectionsDictionaryCorrectlySorted() const;
    List getConnectionsDictionaryCorrectlySortedAndFiltered(bool onlyChooser) const;
    List getChooserConnections() const;
    qint64 getNextSortIndexForNewConnection() const;
    void moveConnectionFromSortIndex(qint64 from, qint64 to);

    void createSortIndexFromLegacySorting();
    List getConnectionsDictionaryCorrectlySorted_legacy() const;
    static List mergeSort(const List& records);
    static List merge(const List& left, const List& right);
    // Copies of the records with `key` set, in sortIndex order (records without one first).
    static List sortedBySortIndex(const Dict& connections, bool onlyChooser);

    // A connection is being deleted: its uploads' server deletions become history-only ones
    // (type 2 becomes 1, due dates kept), then "reloadHistory" is posted. Main thread.
    static void clearAutodeletionForConnection(const QString& connectionKey);
    static void clearAutodeletionForConnection(HistoryStore& store, const QString& connectionKey);

    // Drops the cache so the next read decodes the stored value again (another process wrote it).
    void invalidateCache();

    // The upload history of the process ("History.sqlite" in the application folder), opened on
    // first use. Main thread only, like the store itself. A file that cannot be opened leaves the
    // store closed (and logged): records cannot be saved then, nothing is overwritten.
    static HistoryStore& historyStore();
    // Starts opening and checking that store's file on a thread of its own (main thread): its
    // first use then takes what was found, waiting for it if need be.
    static void openHistoryStoreAhead();
    // Closes that store, when it was opened, at the end of the process (main thread).
    static void closeHistoryStore();

private:
    static List legacySorted(const Dict& connections);
    // False when a position lies outside the list.
    static bool moveSortIndex(Dict& connections, qint64 from, qint64 to);

    SecureDefaults& m_secure;
    UserDefaults& m_plain;
    mutable std::mutex m_cacheMutex;
    mutable std::shared_ptr<const Dict> m_conCache;
};

} // namespace sv

#pragma once

// The upload history: Upload, Tag and TagRule records in "History.sqlite" in the application
// folder. One SQLite connection (WAL, foreign keys on) owned by the main thread; every method
// must be called there (asserted in debug builds). Its files are readable by the user only.
//
// The store is a unit of work: new records and changes to the records it handed out stay in
// memory until save() writes them in one transaction; fetches read what was saved, and a record
// already handed out is returned as the same object, so in-memory changes win.

#include "platform/Dict.h"
#include "platform/Error.h"
#include "store/HistoryPredicate.h"
#include "store/HistorySalvage.h"
#include "store/RecordFingerprint.h"
#include "store/Tag.h"
#include "store/TagRule.h"
#include "store/Upload.h"

#include <QBitArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
class QThread;

namespace sv {

namespace dispatch {
class SerialQueue;
}
class SqliteStatement;

class HistoryStore {
public:
    using UploadPtr = std::shared_ptr<Upload>;
    using TagPtr = std::shared_ptr<Tag>;
    using TagRulePtr = std::shared_ptr<TagRule>;

    explicit HistoryStore(QString path = storeUrl());
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // "History.sqlite" in the application folder (empty when that folder cannot be made).
    static QString storeUrl();
    // The versions of the history layout this build reads, for the settings to show.
    static QSet<QString> versionIdentifiers();

    // Opens (creating or migrating) the file. A damaged file (its pages or records broken, or
    // no database at all) is never written to: it is renamed "<file>.damaged-<UTC time>" (its
    // journal with it) and a new history is made in its place, holding every record of the
    // copy that still reads; setAsideCopy() then names the copy and salvaged() says how many
    // records were carried over. A file that cannot be written (its permissions, its folder's,
    // a read-only disk) is opened read-only: it reads as ever, saving fails, and isReadOnly()
    // says so. A file that cannot be opened otherwise (a newer version, the disk) is an error
    // and is left in place; the store then stays closed: fetches give nothing and saving fails.
    Status initCoreData();
    // Starts opening and checking the file on a thread of its own, for initCoreData() to take
    // (waiting for it if it has not finished): the check of a long history is then made while
    // the start-up does other work. Nothing else touches the file meanwhile.
    void openAhead();
    // The damaged file's new name, when the last initCoreData() set one aside.
    QString setAsideCopy() const { return m_setAside; }
    // What was carried over from that copy.
    history::Salvaged salvaged() const { return m_salvaged; }
    // The file is open but cannot be written: saving fails (an Error whose info has
    // "readOnly": true), and nothing asks the user about it but the one alert at start.
    bool isReadOnly() const { return m_db && m_readOnly; }
    bool isOpen() const { return m_db != nullptr; }
    // Writes the journal back into the file and closes it (the destructor does it too); changes
    // not saved are dropped. initCoreData() opens it again.
    void close();
    QString path() const { return m_path; }

    Status save();
    bool hasChanges() const;

    UploadPtr newUpload();
    TagPtr newTag();
    TagRulePtr newTagRule();
    // A new upload from an upload payload (inserted, not saved); nullptr for no payload.
    UploadPtr newUploadFromDict(const std::optional<Dict>& payload);

    void deleteUpload(const UploadPtr& upload);
    void deleteTag(const TagPtr& tag);
    void deleteTagRule(const TagRulePtr& rule);

    // Saved uploads, newest first.
    QList<UploadPtr> historyFetchRequest();
    QList<TagPtr> tags(); // by name
    // The tags by name; none when they could not be read (logged) or the store is closed.
    std::optional<QList<TagPtr>> readTags();
    QList<TagRulePtr> tagRules();
    QList<TagRulePtr> rulesForTag(const QString& tagIdentifier);
    QList<UploadPtr> uploadsForTag(const QString& tagIdentifier);
    UploadPtr uploadById(const QString& identifier);
    // The upload's payload archive. Lists leave it in the file (Upload::payloadUnread); this
    // reads it then, once. Empty for none, or when it cannot be read (logged).
    QByteArray payloadOf(const UploadPtr& upload);
    TagPtr tagById(const QString& identifier);

    // The queries of the popover, the history windows and automatic deletion. Each fetch that
    // can fail logs "Failed to fetch history: …" and gives none.
    using Uploads = std::optional<QList<UploadPtr>>;
    static HistoryPredicate uploadHistoryPredicate() { return HistoryPredicate::base(); }
    // The newest uploads with an identifier: "numberOfUploadsInHistory" of them when that is 11
    // or more, else 10.
    Uploads uploadHistoryForPopup();
    static int popupLimit(qint64 numberOfUploadsInHistory);
    // Uploads with an identifier matching the predicate, newest first.
    Uploads uploadHistoryWithPredicate(const std::optional<HistoryPredicate>& predicate);
    // Uploads whose file name contains the term (and matching the predicate), newest first.
    Uploads uploadHistoryWithSearchTerm(const QString& term,
                                        const std::optional<HistoryPredicate>& predicate);
    // The history window's predicate: one group per non-empty kind, OR inside a group, AND
    // across groups in the order extension, connection, search, tag, device, fixed filter;
    // unknown fixed-filter names add nothing; no group matches everything. The predicate
    // argument, when given, is ANDed to that.
    static HistoryPredicate predicateWithSearchTerm(
        const QString& term, const QStringList& extensions, const QStringList& connections,
        const std::optional<HistoryPredicate>& predicate, const QStringList& tags,
        const QStringList& staticTags, const QStringList& devices);
    static HistoryFetchRequest
    fetchRequestWithSearchTerm(const QString& term, const QStringList& extensions,
                               const QStringList& connections,
                               const std::optional<HistoryPredicate>& predicate,
                               const QStringList& tags, const QStringList& staticTags);
    Uploads uploadHistoryWithSearchTerm(const QString& term, const QStringList& extensions,
                                        const QStringList& connections,
                                        const std::optional<HistoryPredicate>& predicate,
                                        const QStringList& tags, const QStringList& staticTags);
    Uploads uploadHistoryWithSearchTerm(const QString& term, const QStringList& extensions,
                                        const QStringList& connections,
                                        const std::optional<HistoryPredicate>& predicate);
    Uploads uploadHistoryWithExtensionFilter(const QStringList& extensions);
    // Automatic deletion, soonest first; never failing (an empty list, logged).
    static HistoryPredicate predicateWithExpiredAutodelete();
    QList<UploadPtr> uploadHistoryWithExpiredUploads();
    QList<UploadPtr> uploadHistoryWithExpiredUploads(const QDateTime& now);
    QList<UploadPtr> uploadHistoryWithAutoDeletionUploads();

    // The other device whose change set brought this upload here, or changed where it is or
    // when it is deleted automatically (the history synchronisation's SyncArrival); empty for
    // an upload of this computer's own.
    QString arrivalDevice(const QString& identifier);

    // Runs a request; `failure` is the text logged before the reason.
    Uploads execute(const HistoryFetchRequest& request,
                    const QString& failure = QStringLiteral("Failed to fetch history"));
    // The keys of the saved uploads a request matches, in its order (none on failure, with
    // the reason in `error` when given).
    std::optional<QList<qint64>> fetchKeys(const HistoryFetchRequest& request,
                                           Error* error = nullptr);
    // The uploads with these keys, in the order given; keys of deleted uploads are left out.
    QList<UploadPtr> uploadsWithKeys(const QList<qint64>& keys);
    // Where a walk over the saved uploads with an identifier, newest first, has got to: the
    // date and key of the last one read, once past the dated ones among those without a date.
    struct HistoryKeyCursor {
        bool started = false;
        bool undated = false;
        bool done = false;
        double date = 0;
        qint64 key = 0;
    };
    // The keys of the next `limit` uploads of that walk, in the order of uploadHistoryPredicate
    // newest first, and the cursor moved past them (done once the walk is over). Each page reads
    // only its own rows, through the date index; an upload added or deleted meanwhile is met or
    // missed as its place is ahead of the cursor or behind. Deleted uploads are left out. None
    // on failure, with the reason in `error` when given.
    std::optional<QList<qint64>> fetchHistoryKeys(HistoryKeyCursor& cursor, int limit,
                                                  Error* error = nullptr);

    // The few attributes of an upload that lists of every record need (the history's file types
    // and devices, its export), read without the rest of the record.
    struct UploadSummary {
        qint64 rowId = 0;
        QDateTime date;
        QString directUrl;
        QString originalFilename;
        QString upload_device_name;
        qint16 upload_device_type = 0;
    };
    std::optional<QList<UploadSummary>> fetchSummaries(const HistoryFetchRequest& request,
                                                       Error* error = nullptr);

    // The distinct lower-case file extensions and device names among the uploads a request
    // matches, each once, in the order of the first upload that has it. Read by SQLite without
    // making a record; none while unsaved changes could make the file differ from memory (or
    // on failure, with the reason in `error` when given).
    struct DistinctValues {
        QStringList extensions;
        QList<std::pair<QString, qint16>> devices; // name and type of its first upload
    };
    std::optional<DistinctValues> fetchDistinctValues(const HistoryFetchRequest& request,
                                                      Error* error = nullptr);
    // The same read on a thread of its own, through a connection of its own, as
    // fetchOutlineValuesLater reads; `done` runs on the main thread afterwards. False, and
    // `done` never runs, while unsaved changes could make the file differ from memory or
    // without a file.
    using DistinctDone = std::function<void(std::optional<DistinctValues> values, Error error)>;
    bool fetchDistinctValuesLater(const HistoryFetchRequest& request, DistinctDone done);

    // The list-style history window's outline: the distinct lower-case extensions (of localUrl,
    // of originalFilename when localUrl is empty) and connection keys among the uploads a request
    // matches, each once, in the order of the first upload that has it. Read by SQLite; none
    // while unsaved changes could make the file differ from memory, or on failure.
    struct OutlineValues {
        QStringList extensions;
        QStringList connectionKeys;
    };
    std::optional<OutlineValues> fetchOutlineValues(const HistoryFetchRequest& request,
                                                    Error* error = nullptr);
    // The same read on a thread of its own, through a connection of its own, so that this one
    // goes on meanwhile; `done` runs on the main thread afterwards, with the values or the
    // failure. False, and `done` never runs, while unsaved changes could make the file differ
    // from memory or without a file.
    using OutlineDone = std::function<void(std::optional<OutlineValues> values, Error error)>;
    bool fetchOutlineValuesLater(const HistoryFetchRequest& request, OutlineDone done);

    // Whether an upload the request matches has a tag; none while unsaved changes could make
    // the file differ from memory, or on failure.
    std::optional<bool> anyTagged(const HistoryFetchRequest& request);
    // The keys of the uploads with at least one tag, read from the links without reading any
    // upload; a record handed out counts as it is in memory. None on failure.
    std::optional<QSet<qint64>> taggedKeys();
    // The same for a list of keys: bit i is set when the upload with keys[i] has a tag. One read
    // of the links, in their key order, without a set of them. None on failure.
    std::optional<QBitArray> taggedRows(const QList<qint64>& keys);
    // The same in two steps, so that the read of the links goes on beside other work: started
    // on a thread and connection of its own (none without a file), then finished here, which
    // waits for it. Finishing answers none when the file was written since the start (or the
    // read failed): the caller then reads with taggedRows().
    struct LinksRead;
    std::shared_ptr<LinksRead> startTaggedRows();
    std::optional<QBitArray> finishTaggedRows(const std::shared_ptr<LinksRead>& read,
                                              const QList<qint64>& keys);

    // Changes whenever what fetchKeys() answers could have changed: a row written through this
    // connection (committed or rolled back), a commit of another connection to the file, an
    // upload deleted in memory, the file closed or opened. Equal stamps mean the same saved
    // history; a stamp whose file version could not be read equals none.
    struct ChangeStamp {
        bool known = false;
        quint64 opened = 0;
        qint64 written = 0;
        qint64 fileVersion = 0;
        quint64 deletions = 0;
        bool operator==(const ChangeStamp& o) const {
            return known && o.known && opened == o.opened && written == o.written &&
                   fileVersion == o.fileVersion && deletions == o.deletions;
        }
    };
    ChangeStamp changeStamp();

    // Called after every save that wrote something (main thread). The token removes it.
    using SaveObserver = std::function<void()>;
    quint64 addSaveObserver(SaveObserver observer);
    void removeSaveObserver(quint64 token);
    // While held, saves tell the observers nothing; the last release tells them once when a save
    // wrote something meanwhile (a pass saving in many steps refetches the lists once).
    void holdSaveObservers();
    void releaseSaveObservers();
    // While held, commits leave SQLite's journal to grow instead of writing it back into the
    // file in the committing call (which takes the disk's time on this thread now and then);
    // the last release has it written back on a thread of its own. For a pass of many saves.
    void holdCheckpoints();
    void releaseCheckpoints();

    // Another connection (the history synchronisation) changed the file: the records handed out
    // and not changed in memory are read again in place, and those no longer in the file are
    // let go. Nothing is saved. Given the identifiers of the changed uploads, only those uploads
    // are read again, and tags and rules only when `tagsOrRules` (a tag removed in the file can
    // change any upload's links, so then every upload is).
    void mergeChangesFromSync();
    void mergeChangesFromSync(const QSet<QString>& uploadIdentifiers, bool tagsOrRules);

    // Deletes every upload and saves; tags and rules stay.
    Status clearDatabase();

    void setBytesCache(qint64 value, const QString& identifier);
    void setRequestsCache(qint64 value, const QString& identifier);
    qint64 bytesCacheForUpload(const QString& identifier); // -1 for an unknown upload
    qint64 requestsCacheForUpload(const QString& identifier);

    // Adds the tags of every matching rule to the upload, then saves when asked.
    void applyTagsForUpload(const UploadPtr& upload, bool andSave);
    // The same against rules read beforehand (tagRulesInEffect), for a pass over many uploads.
    void applyTagsForUpload(const UploadPtr& upload, const QList<TagRulePtr>& rules, bool andSave);
    // A pass over many uploads: the uploads with these keys, in turn, gain the tags of the
    // matching rules (read beforehand) as applyTagsForUpload gives them. A record handed out is
    // matched as it is in memory and left for save() to write; the others are matched on the
    // few attributes the rules look at and their new links written at once, in one transaction
    // (links already there stay as they are). Takes keys while `deadline` has time and the links
    // to write are not too many, yet at least a first few; answers how many it took.
    qsizetype applyTagsForUploads(const QList<qint64>& keys, const QList<TagRulePtr>& rules,
                                  QDeadlineTimer deadline);
    // Lets go of the uploads with these keys that nobody else holds and that are unchanged, so
    // that a pass over the whole history keeps (and the next save looks at) only what it changed.
    void forgetUnchanged(const QList<qint64>& keys);
    // The saved rules and those made but not yet saved: a rule is in effect once made.
    QList<TagRulePtr> tagRulesInEffect();
    // Where "tag_applied" goes (usage events by default); replaceable for tests.
    void setUsageTracker(std::function<void(const QString&)> tracker);

private:
    // A record handed out and what it held when last read or saved. Only its fingerprint is
    // kept of that state, so a long list costs no second copy of every record.
    template <typename T> struct Loaded {
        std::shared_ptr<T> object;
        RecordFingerprint saved;
    };
    template <typename T> struct Tracked {
        QHash<qint64, Loaded<T>> loaded;
        QList<std::shared_ptr<T>> inserted;
        QList<qint64> deleted;
    };
    // The loaded records changed since their last save, with their state now.
    template <typename T> using Changed = std::vector<std::pair<Loaded<T>*, RecordFingerprint>>;
    template <typename T> static Changed<T> changed(Tracked<T>& tracked);

    // Whether a fetch reads the payload archives, or leaves them until asked for.
    enum class Payload { Read, Later };

    void assertMainThread() const;
    // Opens, checks and prepares the file at m_path; *opened is set when it succeeds, and
    // *readOnly when the file can only be read.
    Status openFile(sqlite3** opened, bool* readOnly);
    // The name the file's readers on other threads open (a read-only store's with its flags).
    QByteArray readerName() const;
    // What openFile() found on the thread of openAhead().
    struct Opened {
        Status status;
        sqlite3* db = nullptr;
        bool readOnly = false;
    };
    QList<UploadPtr> fetchUploads(const char* sql, const QString& argument, Payload payload);
    std::optional<QList<UploadPtr>> fetchUploads(const QByteArray& tail,
                                                 const QVariantList& arguments, Payload payload,
                                                 Error* error);
    // Reads the upload rows of a prepared query and their tags.
    std::optional<QList<UploadPtr>> readUploads(SqliteStatement& query, Payload payload,
                                                Error* error);
    // Fills in a record's payload left in the file.
    Status readPayload(Upload& upload);
    QList<TagPtr> fetchTags(const char* sql, const QString& argument = {}, bool* failed = nullptr);
    QList<TagRulePtr> fetchRules(const char* sql, const QString& argument = {});
    Status writeChanges(const Changed<Upload>& uploads, const Changed<Tag>& tags,
                        const Changed<TagRule>& rules);
    // A prepared statement kept for the life of the connection, reset for another run. `sql`
    // must be a string literal (its address is the key).
    SqliteStatement& cachedStatement(const char* sql);
    void tellSaveObservers();
    // A write that did not go through save() wrote something.
    void savedElsewhere();
    // Writes the journal back into the file on m_writeBack, through a connection of its own;
    // unless one is running already, when asked so.
    enum class WriteBack { Always, UnlessRunning };
    void writeBackLater(WriteBack when);
    // Runs `read` on m_outlineReads over a connection of its own to the file as the last save
    // left it (null, with the reason, when it cannot be opened), then what it answers on the
    // main thread.
    using OwnConnectionRead = std::function<std::function<void()>(sqlite3* db, Error error)>;
    void readOnOwnConnection(OwnConnectionRead read);
    // Opens a connection of its own to the file for a read on another thread (null, with the
    // reason, when it cannot).
    static sqlite3* openReader(const QByteArray& file, Error& error);
    // The rows' bits from the keys that have links, ascending, and the records handed out.
    std::optional<QBitArray> rowsOfLinked(std::vector<qint64> linked, const QList<qint64>& keys);

    QString m_path;
    sqlite3* m_db = nullptr;
    std::future<Opened> m_ahead; // openAhead(), until initCoreData() or close() takes it
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> m_statements;
    QThread* m_thread = nullptr;
    Tracked<Upload> m_uploads;
    Tracked<Tag> m_tags;
    Tracked<TagRule> m_rules;
    std::function<void(const QString&)> m_tracker;
    std::vector<std::pair<quint64, SaveObserver>> m_saveObservers;
    int m_observerHolds = 0;
    bool m_savedWhileHeld = false;
    quint64 m_nextObserver = 1;
    int m_checkpointHolds = 0;
    int m_autoCheckpointPages = 0; // SQLite's setting, while held
    int m_journalPages = 0;        // in the journal after the last commit, while held
    std::unique_ptr<dispatch::SerialQueue> m_writeBack;
    std::unique_ptr<dispatch::SerialQueue> m_outlineReads; // fetchOutlineValuesLater
    std::unique_ptr<dispatch::SerialQueue> m_linkReads;    // startTaggedRows
    std::shared_ptr<std::atomic<bool>> m_writingBack;      // one queued or running
    QString m_setAside;
    history::Salvaged m_salvaged;
    bool m_readOnly = false;
    quint64 m_opened = 0;    // initCoreData and close, for changeStamp
    quint64 m_deletions = 0; // deleteUpload, for changeStamp
};

} // namespace sv

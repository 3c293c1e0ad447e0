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
#include "store/Tag.h"
#include "store/TagRule.h"
#include "store/Upload.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3;
class QThread;

namespace sv {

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

    // Opens (creating or migrating) the file. A damaged file is an error and is left in place;
    // the store then stays closed: fetches give nothing and saving fails.
    Status initCoreData();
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
    QList<TagRulePtr> tagRules();
    QList<TagRulePtr> rulesForTag(const QString& tagIdentifier);
    QList<UploadPtr> uploadsForTag(const QString& tagIdentifier);
    UploadPtr uploadById(const QString& identifier);
    TagPtr tagById(const QString& identifier);

    // Deletes every upload and saves; tags and rules stay.
    Status clearDatabase();

    void setBytesCache(qint64 value, const QString& identifier);
    void setRequestsCache(qint64 value, const QString& identifier);
    qint64 bytesCacheForUpload(const QString& identifier); // -1 for an unknown upload
    qint64 requestsCacheForUpload(const QString& identifier);

    // Adds the tags of every matching rule to the upload, then saves when asked.
    void applyTagsForUpload(const UploadPtr& upload, bool andSave);
    // Where "tag_applied" goes (usage events by default); replaceable for tests.
    void setUsageTracker(std::function<void(const QString&)> tracker);

private:
    template <typename T> struct Tracked {
        QHash<qint64, std::pair<std::shared_ptr<T>, T>> loaded; // object and its saved state
        QList<std::shared_ptr<T>> inserted;
        QList<qint64> deleted;
    };

    void assertMainThread() const;
    QList<UploadPtr> fetchUploads(const char* sql, const QString& argument = {});
    QList<TagPtr> fetchTags(const char* sql, const QString& argument = {});
    QList<TagRulePtr> fetchRules(const char* sql, const QString& argument = {});
    Status writeChanges();
    // A prepared statement kept for the life of the connection, reset for another run. `sql`
    // must be a string literal (its address is the key).
    SqliteStatement& cachedStatement(const char* sql);

    QString m_path;
    sqlite3* m_db = nullptr;
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> m_statements;
    QThread* m_thread = nullptr;
    Tracked<Upload> m_uploads;
    Tracked<Tag> m_tags;
    Tracked<TagRule> m_rules;
    std::function<void(const QString&)> m_tracker;
};

} // namespace sv

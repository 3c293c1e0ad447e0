// The store's side of a pass of the tag rules over the whole history: matching on the few
// attributes the rules look at and writing the new links straight away, and the journal written
// back off the main thread once the pass is over.
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "store/HistoryStore.h"
#include "store/SqliteStatement.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace sv {

namespace {

// Keys taken between two looks at the deadline (and so at least, while there are as many).
constexpr qsizetype kKeysPerLook = 64;
// Links written in one transaction at most (and a few more): writing them takes about as long
// as matching a few thousand uploads.
constexpr qsizetype kLinksPerTransaction = 4000;
// While checkpoints are held, a journal this long (16 MB in pages of 4 KB) is written back
// before the pass ends.
constexpr int kWriteBackPages = 4096;

} // namespace

qsizetype HistoryStore::applyTagsForUploads(const QList<qint64>& keys,
                                            const QList<TagRulePtr>& rules,
                                            QDeadlineTimer deadline) {
    assertMainThread();
    if (keys.isEmpty())
        return 0;
    if (!m_db) {
        SV_LOG_ERROR(QStringLiteral("Failed to fetch tag rules: %1")
                         .arg(QStringLiteral("the history is not open")));
        return keys.size();
    }
    struct Ready {
        TagRuleMatcher matcher;
        QString tag;
    };
    std::vector<Ready> ready;
    for (const TagRulePtr& rule : rules)
        if (rule && !rule->tag.isEmpty())
            ready.push_back({TagRuleMatcher(*rule), rule->tag});
    // A link can only name a tag in the file: tags made and not yet saved go in first.
    if (!m_tags.inserted.isEmpty())
        save();

    // The new links go in a statement a tag, its uploads as one array. The constraints of the
    // links hold by themselves here: each upload was read in this transaction and each tag is
    // looked up as the links are written (a tag deleted in the file meanwhile is given to no
    // one). So the transaction checks no foreign keys, a good part of the cost of a link.
    sqliteExec(m_db, "PRAGMA foreign_keys = OFF");
    if (Status s = sqliteExec(m_db, "BEGIN IMMEDIATE"); !s) {
        sqliteExec(m_db, "PRAGMA foreign_keys = ON");
        SV_LOG_ERROR(QStringLiteral("Failed to save database: %1").arg(s.error().toString()));
        return keys.size();
    }
    qsizetype taken = 0, pending = 0;
    Status status;
    QHash<QString, std::vector<qint64>> uploadsOfTag;
    QSet<QString> toApply;
    while (taken < keys.size() && status) {
        if (taken > 0 && taken % kKeysPerLook == 0 &&
            (deadline.hasExpired() || pending >= kLinksPerTransaction))
            break;
        const qint64 key = keys.at(taken++);
        if (!m_uploads.deleted.isEmpty() && m_uploads.deleted.contains(key))
            continue;
        if (const auto it = m_uploads.loaded.constFind(key); it != m_uploads.loaded.constEnd()) {
            applyTagsForUpload(it->object, rules, false);
            continue;
        }
        SqliteStatement& read = cachedStatement("SELECT originalFilename, isImage, isScreenshot, "
                                                "landingPageFolder FROM Upload WHERE id = ?");
        read.bind(1, key);
        if (!read.step()) {
            if (read.failed())
                status = read.error();
            continue; // deleted meanwhile
        }
        const TagRuleSubject subject(read.text(0), read.integer(1) != 0, read.integer(2) != 0,
                                     !read.utf8(3).isEmpty());
        read.reset();
        toApply.clear();
        for (const Ready& rule : ready) {
            if (!rule.matcher.matches(subject))
                continue;
            toApply.insert(rule.tag);
            if (m_tracker)
                m_tracker(QStringLiteral("tag_applied"));
        }
        for (const QString& tag : std::as_const(toApply))
            uploadsOfTag[tag].push_back(key);
        pending += toApply.size();
    }
    qsizetype added = 0;
    for (auto it = uploadsOfTag.begin(); it != uploadsOfTag.end() && status; ++it) {
        std::vector<qint64>& uploads = it.value();
        std::sort(uploads.begin(), uploads.end()); // in the order of the links' key
        QByteArray array = "[";
        for (const qint64 upload : uploads)
            array += QByteArray::number(upload) + ',';
        array.back() = ']';
        SqliteStatement& link = cachedStatement(
            "INSERT OR IGNORE INTO UploadTag (upload, tag) SELECT value, ?2 FROM json_each(?1) "
            "WHERE EXISTS (SELECT 1 FROM Tag WHERE identifier = ?2)");
        link.bind(1, QString::fromLatin1(array));
        link.bind(2, it.key());
        if (status = link.run(); status)
            added += sqlite3_changes(m_db);
    }
    if (status && !sqliteExec(m_db, "COMMIT"))
        status = sqliteError(m_db, QStringLiteral("commit"));
    if (!status)
        sqliteExec(m_db, "ROLLBACK");
    sqliteExec(m_db, "PRAGMA foreign_keys = ON");
    if (!status) {
        SV_LOG_ERROR(QStringLiteral("Failed to save database: %1").arg(status.error().toString()));
        return taken;
    }
    if (added > 0)
        savedElsewhere();
    if (m_checkpointHolds > 0 && m_journalPages >= kWriteBackPages)
        writeBackLater(WriteBack::UnlessRunning);
    return taken;
}

std::optional<QList<qint64>> HistoryStore::fetchHistoryKeys(HistoryKeyCursor& cursor, int limit,
                                                            Error* error) {
    assertMainThread();
    if (!m_db) {
        if (error)
            *error = makeError(QStringLiteral("History"), 3,
                               QStringLiteral("The upload history is not available."));
        return std::nullopt;
    }
    QList<qint64> keys;
    // The dated uploads come first, newest first; then, as the date's NULL sorts last, those
    // without one, by key. Each page picks up after the last row the cursor saw.
    while (!cursor.done && keys.size() < limit) {
        const char* sql =
            cursor.undated
                ? "SELECT id, date FROM Upload WHERE length(identifier) > 0 AND date IS NULL "
                  "AND id < ?2 ORDER BY id DESC LIMIT ?3"
            : cursor.started ? "SELECT id, date FROM Upload WHERE length(identifier) > 0 "
                               "AND (date, id) < (?1, ?2) ORDER BY date DESC, id DESC LIMIT ?3"
                             : "SELECT id, date FROM Upload WHERE length(identifier) > 0 "
                               "AND date IS NOT NULL ORDER BY date DESC, id DESC LIMIT ?3";
        SqliteStatement& page = cachedStatement(sql);
        if (cursor.started && !cursor.undated)
            page.bind(1, QVariant(cursor.date));
        if (cursor.undated)
            page.bind(2, cursor.started ? cursor.key : std::numeric_limits<qint64>::max());
        else if (cursor.started)
            page.bind(2, cursor.key);
        const qint64 wanted = limit - keys.size();
        page.bind(3, wanted);
        qint64 rows = 0;
        while (page.step()) {
            ++rows;
            cursor.key = page.integer(0);
            if (!cursor.undated)
                cursor.date = page.real(1);
            cursor.started = true;
            if (m_uploads.deleted.isEmpty() || !m_uploads.deleted.contains(cursor.key))
                keys.append(cursor.key);
        }
        const bool failed = page.failed();
        const Error reason = failed ? page.error() : Error{};
        page.reset();
        if (failed) {
            if (error)
                *error = reason;
            return std::nullopt;
        }
        if (rows < wanted) {
            // This part of the walk is over.
            if (cursor.undated) {
                cursor.done = true;
            } else {
                cursor.undated = true;
                cursor.started = false;
            }
        }
    }
    return keys;
}

void HistoryStore::savedElsewhere() {
    if (m_observerHolds > 0)
        m_savedWhileHeld = true;
    else
        tellSaveObservers();
}

void HistoryStore::holdCheckpoints() {
    assertMainThread();
    if (m_checkpointHolds++ > 0 || !m_db)
        return;
    SqliteStatement setting(m_db, "PRAGMA wal_autocheckpoint");
    m_autoCheckpointPages = setting.step() ? int(setting.integer(0)) : 1000;
    // In place of SQLite's own hook, which writes back once the journal is long: one that
    // notes how long it is.
    m_journalPages = 0;
    sqlite3_wal_hook(
        m_db,
        [](void* pages, sqlite3*, const char*, int count) {
            *static_cast<int*>(pages) = count;
            return SQLITE_OK;
        },
        &m_journalPages);
}

void HistoryStore::releaseCheckpoints() {
    assertMainThread();
    if (m_checkpointHolds == 0 || --m_checkpointHolds > 0 || !m_db)
        return;
    sqlite3_wal_autocheckpoint(m_db, m_autoCheckpointPages);
    if (m_journalPages > 0)
        writeBackLater(WriteBack::Always);
}

void HistoryStore::writeBackLater(WriteBack when) {
    if (!m_writeBack) {
        m_writeBack = std::make_unique<dispatch::SerialQueue>(QStringLiteral("History write-back"));
        m_writingBack = std::make_shared<std::atomic<bool>>(false);
    }
    if (m_writingBack->exchange(true) && when == WriteBack::UnlessRunning)
        return;
    const QByteArray file = QFileInfo(m_path).absoluteFilePath().toUtf8();
    m_writeBack->async([file, running = m_writingBack] {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        // Passive: it waits for no one, and what readers still use is left for the next time.
        // A read first: a connection finds the journal only once it has read the file.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc =
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            SV_LOG_WARNING(QStringLiteral("The history's journal could not be written back: %1")
                               .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : "no memory")));
        sqlite3_close_v2(db);
        *running = false;
    });
}

} // namespace sv
